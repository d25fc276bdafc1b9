/*
 * Finds templates and builds objects from them through the world, while names are listed straight
 * from the installed content set, so a world without content gives an empty list.
 */
#include "platform/content/resources.h"

#include "platform/content/content.h"
#include "platform/log.h"
#include "platform/world.h"

namespace engine {

const TemplateNode* Resources::Load(const std::string& name) const {
  return world_.FindTemplate(name);
}

std::vector<std::string> Resources::Names(const std::string& folder) const {
  std::vector<std::string> names;
  const LoadedContent* content = world_.Find<LoadedContent>();
  if (!content || !content->set) return names;
  // The added slash keeps "Creatures" from matching "CreaturesOld/X"; an empty folder stays an
  // empty prefix, which every name starts with.
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  for (const auto& [name, node] : content->set->templates) {
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  return names;
}

GameObject* Resources::Instantiate(const std::string& name, GameObject* parent) const {
  std::string error;
  GameObject* made = world_.Instantiate(name, parent, &error);
  if (!made) Log::Line(error);
  return made;
}

}  // namespace engine
