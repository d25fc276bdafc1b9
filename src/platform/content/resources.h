#pragma once
// Named object templates from the content folder, loadable at run time by name
// ("Creatures/Hopling"), as a resource folder gives them.
#include <string>
#include <vector>

namespace engine {

class GameObject;
class World;
struct TemplateNode;

class Resources {
 public:
  explicit Resources(World& world) : world_(world) {}
  // The template of that name, or null.
  const TemplateNode* Load(const std::string& name) const;
  // The names of every content template under a folder prefix ("Creatures" finds "Creatures/...").
  std::vector<std::string> Names(const std::string& folder = {}) const;
  // Instantiate(Load(name)); null (and the reason in the log) when there is no such template.
  GameObject* Instantiate(const std::string& name, GameObject* parent = nullptr) const;

 private:
  World& world_;
};

}  // namespace engine
