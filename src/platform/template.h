#pragma once
// An object template: the description of an object tree with its components and their field
// values, as content files give it. World::Instantiate builds live objects from it.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math.h"

namespace engine {

struct FieldInfo;
struct TypeInfo;

struct ComponentSpec {
  std::string type;
  nlohmann::json fields = nlohmann::json::object();
  bool enabled = true;
  // Looked up by the first instance and only checked by the next ones (a town builds each of
  // its templates thousands of times): the type, and the field of each entry of `fields`.
  mutable const TypeInfo* boundType = nullptr;
  mutable std::vector<const FieldInfo*> boundFields{};
};

struct TemplateNode {
  std::string name;
  bool active = true;
  std::string tag = "Untagged";
  int layer = 0;
  Vector3 position{};
  Quaternion rotation{};
  Vector3 scale{1, 1, 1};
  std::vector<ComponentSpec> components;
  std::vector<TemplateNode> children;
  std::string source;  // where it was read from, for messages ("content/hud.json")
  // Only the objects and their components, without values or parts (a check of the content
  // builds these for the scene a template may refer into).
  bool skeleton = false;
};

}  // namespace engine
