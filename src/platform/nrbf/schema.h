#pragma once
// The description of serializable classes that the MS-NRBF reader, writer and the canonical
// JSON form all walk. A class is described once: its CLR name, its members in stream order,
// each member's kind and, for references, the class it refers to. The C++ storage of each kind
// is fixed (see below), so the walkers need no code of their own per class.
//
//   kind              C++ member type                       .NET member type
//   Int32             int32_t                               int
//   Boolean           bool                                  bool
//   Single            float                                 float
//   String            nrbf::Text                            string
//   NullableDateTime  std::optional<engine::DateTime>       DateTime?
//   SingleArray       std::optional<std::vector<float>>     float[]
//   Object            std::unique_ptr<T>                    T (a class)
//   List              nrbf::List<T>                         List<T> (T a class)
//   StructArray       std::optional<std::vector<T>>         T[] (T a struct)
//
// Usage:
//   static const auto& info = nrbf::DescribeClass<Foo>("Ns+Foo", {
//       nrbf::Field<&Foo::Id>("Id"),
//       nrbf::Field<&Foo::Child>("Child", ChildInfo()),
//   });
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/nrbf/list.h"
#include "platform/time.h"

namespace engine::nrbf {

using Text = std::optional<std::string>;
using OptionalDateTime = std::optional<engine::DateTime>;
using FloatArray = std::optional<std::vector<float>>;
template <class T>
using StructArray = std::optional<std::vector<T>>;

// The scalar kinds come first, numbers and flags first of all (the reader relies on the order).
enum class MemberKind : uint8_t {
  Int32,
  Boolean,
  Single,
  String,
  NullableDateTime,
  SingleArray,
  Object,
  List,
  StructArray
};

struct ClassInfo;

struct Member {
  std::string name;
  MemberKind kind = MemberKind::Int32;
  const ClassInfo* type = nullptr;  // the referred class, for Object, List and StructArray
  void* (*address)(void* object) = nullptr;
  // Where `address` finds the member, taken once by DescribeClass: the walkers add it to the
  // object's address instead of calling out for every member they visit.
  size_t offset = 0;

  void* Slot(void* object) const { return static_cast<char*>(object) + offset; }
  const void* Slot(const void* object) const { return static_cast<const char*>(object) + offset; }
  template <class V>
  V& In(void* object) const {
    return *static_cast<V*>(Slot(object));
  }
  template <class V>
  const V& In(const void* object) const {
    return *static_cast<const V*>(Slot(object));
  }
};

// Type-erased operations on the storage shapes that hold instances of one class.
struct ClassOps {
  // std::unique_ptr<T>
  void* (*refGet)(const void* slot);
  void* (*refMake)(void* slot);  // a new default T in the slot, returned
  void (*refClear)(void* slot);
  // nrbf::List<T>
  bool (*listPresent)(const void* slot);
  size_t (*listSize)(const void* slot);
  void* (*listAt)(const void* slot, size_t index);  // null for a null element
  int32_t (*listCapacity)(const void* slot);
  int32_t (*listVersion)(const void* slot);
  void (*listSetNull)(void* slot);
  void (*listRestore)(void* slot, int32_t capacity, int32_t version, size_t count);
  void* (*listAppend)(void* slot, bool null);    // the new element, or null
  void (*listAppendNew)(void* slot, size_t count, void** made);  // `count` new elements
  void (*listAdopt)(void* slot, void* element);  // appends an element made by `create` (or null)
  // std::optional<std::vector<T>>
  bool (*arrayPresent)(const void* slot);
  size_t (*arraySize)(const void* slot);
  void* (*arrayAt)(const void* slot, size_t index);
  void (*arraySetNull)(void* slot);
  void (*arrayResize)(void* slot, size_t count);  // present, `count` default elements
  // A free-standing instance
  void* (*create)();
  void (*destroy)(void* object);
};

struct ClassInfo {
  std::string name;  // CLR full name: "Outer+Inner"
  bool isStruct = false;
  bool scalarOnly = false;  // numbers, flags, strings and dates only: no references to follow
  std::vector<Member> members;
  ClassOps ops{};
};

// A ClassInfo that remembers its C++ type, so that fields can check what they refer to.
template <class T>
struct Class : ClassInfo {};

namespace detail {

// New instances are default-initialized (make_unique_for_overwrite, `new T`): a described class
// gives every member its initial value, and whatever makes one (a reader, the JSON form) sets
// every member after. Value-initialization would first clear the whole object, which the
// compiler does with `rep stos`, slow to start, on every record read.
template <class T>
constexpr ClassOps MakeOps() {
  ClassOps o{};
  o.refGet = [](const void* s) -> void* { return static_cast<const std::unique_ptr<T>*>(s)->get(); };
  o.refMake = [](void* s) -> void* {
    auto& p = *static_cast<std::unique_ptr<T>*>(s);
    p = std::make_unique_for_overwrite<T>();
    return p.get();
  };
  o.refClear = [](void* s) { static_cast<std::unique_ptr<T>*>(s)->reset(); };
  o.listPresent = [](const void* s) { return !static_cast<const List<T>*>(s)->IsNull(); };
  o.listSize = [](const void* s) { return static_cast<const List<T>*>(s)->size(); };
  o.listAt = [](const void* s, size_t i) -> void* { return (*static_cast<const List<T>*>(s))[i]; };
  o.listCapacity = [](const void* s) { return static_cast<const List<T>*>(s)->capacity(); };
  o.listVersion = [](const void* s) { return static_cast<const List<T>*>(s)->version(); };
  o.listSetNull = [](void* s) { static_cast<List<T>*>(s)->SetNull(); };
  o.listRestore = [](void* s, int32_t capacity, int32_t version, size_t count) {
    static_cast<List<T>*>(s)->Restore(capacity, version, count);
  };
  o.listAppend = [](void* s, bool null) -> void* {
    return static_cast<List<T>*>(s)->AppendRestored(null ? nullptr : std::make_unique_for_overwrite<T>());
  };
  o.listAppendNew = [](void* s, size_t count, void** made) {
    auto& list = *static_cast<List<T>*>(s);
    for (size_t i = 0; i < count; ++i)
      made[i] = list.AppendRestored(std::make_unique_for_overwrite<T>());
  };
  o.listAdopt = [](void* s, void* e) {
    static_cast<List<T>*>(s)->AppendRestored(std::unique_ptr<T>(static_cast<T*>(e)));
  };
  o.arrayPresent = [](const void* s) { return static_cast<const StructArray<T>*>(s)->has_value(); };
  o.arraySize = [](const void* s) {
    const auto& a = *static_cast<const StructArray<T>*>(s);
    return a ? a->size() : size_t{0};
  };
  o.arrayAt = [](const void* s, size_t i) -> void* {
    return const_cast<T*>(&(**static_cast<const StructArray<T>*>(s))[i]);
  };
  o.arraySetNull = [](void* s) { static_cast<StructArray<T>*>(s)->reset(); };
  o.arrayResize = [](void* s, size_t n) {
    auto& a = *static_cast<StructArray<T>*>(s);
    a.emplace();
    a->resize(n);
  };
  o.create = []() -> void* { return new T; };
  o.destroy = [](void* p) { delete static_cast<T*>(p); };
  return o;
}

template <class M>
struct MemberTraits;

template <class Owner, class V>
struct MemberTraits<V Owner::*> {
  using OwnerType = Owner;
  using ValueType = V;
};

template <class V>
struct KindOf {
  static constexpr bool known = false;
};
template <>
struct KindOf<int32_t> {
  static constexpr bool known = true;
  static constexpr MemberKind kind = MemberKind::Int32;
  using Element = void;
};
template <>
struct KindOf<bool> {
  static constexpr bool known = true;
  static constexpr MemberKind kind = MemberKind::Boolean;
  using Element = void;
};
template <>
struct KindOf<float> {
  static constexpr bool known = true;
  static constexpr MemberKind kind = MemberKind::Single;
  using Element = void;
};
template <>
struct KindOf<Text> {
  static constexpr bool known = true;
  static constexpr MemberKind kind = MemberKind::String;
  using Element = void;
};
template <>
struct KindOf<OptionalDateTime> {
  static constexpr bool known = true;
  static constexpr MemberKind kind = MemberKind::NullableDateTime;
  using Element = void;
};
template <>
struct KindOf<FloatArray> {
  static constexpr bool known = true;
  static constexpr MemberKind kind = MemberKind::SingleArray;
  using Element = void;
};
template <class T>
struct KindOf<std::unique_ptr<T>> {
  static constexpr bool known = true;
  static constexpr MemberKind kind = MemberKind::Object;
  using Element = T;
};
template <class T>
struct KindOf<List<T>> {
  static constexpr bool known = true;
  static constexpr MemberKind kind = MemberKind::List;
  using Element = T;
};
template <class T>
struct KindOf<std::optional<std::vector<T>>> {
  static constexpr bool known = true;
  static constexpr MemberKind kind = MemberKind::StructArray;
  using Element = T;
};

template <auto Ptr>
void* AddressOf(void* object) {
  using Traits = MemberTraits<decltype(Ptr)>;
  return &(static_cast<typename Traits::OwnerType*>(object)->*Ptr);
}

}  // namespace detail

// A member of a scalar kind (int, bool, float, string, DateTime?, float[]).
template <auto Ptr>
Member Field(std::string name) {
  using V = typename detail::MemberTraits<decltype(Ptr)>::ValueType;
  using K = detail::KindOf<V>;
  static_assert(K::known, "this C++ type has no MS-NRBF member kind");
  static_assert(std::is_void_v<typename K::Element>, "a reference member needs the class it refers to");
  return Member{std::move(name), K::kind, nullptr, &detail::AddressOf<Ptr>};
}

// A member that refers to instances of a described class (T, List<T>, T[]).
template <auto Ptr, class T>
Member Field(std::string name, const Class<T>& type) {
  using V = typename detail::MemberTraits<decltype(Ptr)>::ValueType;
  using K = detail::KindOf<V>;
  static_assert(K::known, "this C++ type has no MS-NRBF member kind");
  static_assert(std::is_same_v<typename K::Element, T>,
                "the member refers to another class than the one given");
  return Member{std::move(name), K::kind, &type, &detail::AddressOf<Ptr>};
}

template <class T>
Class<T> DescribeClass(std::string name, std::vector<Member> members, bool isStruct = false) {
  Class<T> c;
  c.name = std::move(name);
  c.isStruct = isStruct;
  c.members = std::move(members);
  c.ops = detail::MakeOps<T>();
  T probe;
  c.scalarOnly = true;
  for (Member& m : c.members) {
    m.offset = static_cast<size_t>(static_cast<char*>(m.address(&probe)) - reinterpret_cast<char*>(&probe));
    c.scalarOnly = c.scalarOnly && m.kind <= MemberKind::NullableDateTime;
  }
  return c;
}

// The set of classes a reader accepts, with the library name a writer gives them.
struct Schema {
  // The display name written in the BinaryLibrary record and in List`1 type names.
  std::string libraryName;
  std::vector<const ClassInfo*> classes;  // every class that may appear, roots and nested

  const ClassInfo* Find(std::string_view name) const {
    for (const ClassInfo* c : classes) {
      if (c->name == name) return c;
    }
    return nullptr;
  }
};

// An instance of some described class, owned.
class AnyObject {
 public:
  AnyObject() = default;
  AnyObject(const ClassInfo* type, void* object) : type_(type), object_(object) {}
  AnyObject(AnyObject&& other) noexcept : type_(other.type_), object_(other.object_) {
    other.type_ = nullptr;
    other.object_ = nullptr;
  }
  AnyObject& operator=(AnyObject&& other) noexcept {
    if (this != &other) {
      Reset();
      type_ = other.type_;
      object_ = other.object_;
      other.type_ = nullptr;
      other.object_ = nullptr;
    }
    return *this;
  }
  AnyObject(const AnyObject&) = delete;
  AnyObject& operator=(const AnyObject&) = delete;
  ~AnyObject() { Reset(); }

  const ClassInfo* type() const { return type_; }
  void* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  void Reset() {
    if (object_) type_->ops.destroy(object_);
    object_ = nullptr;
    type_ = nullptr;
  }
  // Hands the object over as its C++ type; the caller checks `type()` first.
  template <class T>
  std::unique_ptr<T> Release() {
    std::unique_ptr<T> out(static_cast<T*>(object_));
    object_ = nullptr;
    type_ = nullptr;
    return out;
  }

 private:
  const ClassInfo* type_ = nullptr;
  void* object_ = nullptr;
};

}  // namespace engine::nrbf
