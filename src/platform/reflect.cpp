/*
 * Keeps the table of component descriptions, finds types, fields and methods in it (null for an
 * unknown name), and reads layer masks from content. The registry owns the type tables and indexes
 * them by name and by C++ type. Look-ups hand out pointers into those tables, which Clear leaves
 * dangling.
 */
#include "platform/reflect.h"

#include "platform/fields.h"
#include "platform/world.h"

namespace engine {

const FieldInfo* StructInfo::FindField(const std::string& field) const {
  for (const auto& f : fields) {
    if (f.name == field) return &f;
  }
  return nullptr;
}

const FieldInfo* TypeInfo::FindField(const std::string& field) const {
  for (const auto& f : fields) {
    if (f.name == field) return &f;
  }
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& method) const {
  for (const auto& m : methods) {
    if (m.name == method) return &m;
  }
  return nullptr;
}

TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry registry;
  return registry;
}

TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
  if (auto it = byType_.find(info->type); it != byType_.end()) {
    // Registering twice (several worlds, several tests) keeps the first table.
    return *it->second;
  }
  TypeInfo* raw = info.get();
  // The vector owns the table and both maps hold plain pointers. Each table is its own heap
  // object, so the pointers stay good when the vector grows.
  types_.push_back(std::move(info));
  // A second type with the same name takes the name over, while look-up by type still finds both.
  byName_[raw->name] = raw;
  byType_.emplace(raw->type, raw);
  return *raw;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

bool TypeRegistry::SetExecutionOrder(const std::string& name, int executionOrder) {
  auto it = byName_.find(name);
  if (it == byName_.end()) return false;
  it->second->executionOrder = executionOrder;
  return true;
}

void TypeRegistry::Clear() {
  byName_.clear();
  byType_.clear();
  types_.clear();
}

LayerMask ParseLayerMask(const json& v, FieldContext& ctx, bool& ok) {
  ok = true;
  // A bare number is the mask itself, but a number in a list is a layer index: 5 means layers 0
  // and 2, while [5] sets bit 5, value 32.
  if (v.is_number_integer()) return LayerMask{v.get<int>()};
  World* world = World::Current();
  auto layerOf = [&](const json& e) -> int {
    if (e.is_number_integer()) return e.get<int>();
    if (e.is_string() && world) return world->LayerFromName(e.get<std::string>());
    return -1;
  };
  if (v.is_string() || v.is_array()) {
    LayerMask mask{0};
    // A single name becomes a list of one, so both forms share the loop. An empty list gives mask
    // 0 with `ok` still true.
    const json list = v.is_array() ? v : json::array({v});
    for (const auto& e : list) {
      const int layer = layerOf(e);
      if (layer < 0 || layer > 31) {
        ctx.Fail("unknown layer " + e.dump());
        ok = false;
        return mask;
      }
      mask.value |= 1 << layer;
    }
    return mask;
  }
  ctx.Fail("expected a layer mask (number, layer name or list of names), found " + v.dump());
  ok = false;
  return LayerMask{};
}

std::string PathFrom(const GameObject* /*from*/, const GameObject* to) {
  return to ? to->Path() : std::string();
}

}  // namespace engine
