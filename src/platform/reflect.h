#pragma once
// One description per component type: its configurable and runtime fields by name and the
// methods that content (buttons, animation events) and the scenario runner may call by name.
// The content loader sets fields from this table, the runner reads them for expectations and
// error messages name them. Describe functions are written with platform/fields.h.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Component;
class GameObject;
class World;
template <class C>
class Fields;

// What the field readers need from whoever is building objects: reference look-up relative to
// the object being built, template names, and a place to defer work until the tree exists.
class FieldContext {
 public:
  virtual ~FieldContext() = default;
  GameObject* self = nullptr;
  std::string error;
  // Relative to `self`: "Child/Grandchild", "." itself, ".." its parent, "/Root/Child" from the
  // scene's root objects. Null when nothing is there.
  virtual GameObject* ResolveObject(const std::string& path) = 0;
  virtual bool HasTemplate(const std::string& name) = 0;
  virtual void Defer(std::function<void()> fn) = 0;
  // A sprite or clip name was read ("sprite", "clip"): heard by the check of what art content needs.
  virtual void NoteAsset(const char* /*kind*/, const std::string& /*name*/) {}
  void Fail(const std::string& message) {
    if (error.empty()) error = message;
  }
};

// Whether a part (FieldTableBuilder::part, platform/fields.h) must be there.
enum class Part { Required, Optional };

struct FieldInfo {
  std::string name;
  std::string type;  // for messages: "int", "float", "Ref<Slider>", ...
  bool readOnly = false;
  std::function<bool(void* owner, const nlohmann::json& value, FieldContext& ctx)> read;
  std::function<nlohmann::json(const void* owner)> write;
  // Set when the field is a reference to one of the object's own parts (FieldTableBuilder::part).
  struct PartInfo {
    std::string path;  // the child path taken when content names none
    bool required = true;
    // Takes the part from `self` into an empty slot: false, with why, when it is not there.
    std::function<bool(void* owner, GameObject& self, std::string* why)> take;
  };
  std::shared_ptr<const PartInfo> part;
};

struct MethodInfo {
  std::string name;
  int arity = 0;  // 0 or 1
  std::function<bool(void* owner, const nlohmann::json* argument, std::string& error)> call;
};

struct StructInfo {
  std::string name;
  std::vector<FieldInfo> fields;
  const FieldInfo* FindField(const std::string& field) const;
};

struct TypeInfo {
  std::string name;
  std::type_index type{typeid(void)};
  int executionOrder = 0;  // lower runs first among components woken or updated together
  bool hasParts = false;   // some field is a part (FieldInfo::partPath)
  std::function<std::unique_ptr<Component>()> create;
  std::function<bool(const Component*)> isInstance;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  const FieldInfo* FindField(const std::string& field) const;
  const MethodInfo* FindMethod(const std::string& method) const;
};

class TypeRegistry {
 public:
  static TypeRegistry& Global();

  // Registers T under T::StaticTypeName(); T::Describe(Fields<T>&) fills its table when it has one.
  template <class T>
  TypeInfo& Register(int executionOrder = 0);

  const TypeInfo* Find(const std::string& name) const;
  const TypeInfo* Find(std::type_index type) const;
  // Gives a registered type its execution order; false for a name that is not registered.
  bool SetExecutionOrder(const std::string& name, int executionOrder);
  const std::vector<std::unique_ptr<TypeInfo>>& All() const { return types_; }
  void Clear();

 private:
  TypeInfo& Add(std::unique_ptr<TypeInfo> info);
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

// Declares the type's name and table lookup. Put it in the public part of every component
// class that content or the runner may name.
#define SEABED_COMPONENT(Type)                                                   \
  static const char* StaticTypeName() {                                          \
    return #Type;                                                                \
  }                                                                              \
  const ::engine::TypeInfo* GetTypeInfo() const override {                       \
    return ::engine::TypeRegistry::Global().Find(std::type_index(typeid(Type))); \
  }

}  // namespace engine
