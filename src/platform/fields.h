/*
 * Turns C++ members, getters and methods into named table entries that JSON can fill, read out or
 * call. A type's Describe drives a builder, which stores closures in FieldInfo and MethodInfo; a
 * closure casts its void pointer back to the described type and passes the value to the Codec
 * chosen by the member's static type. Codecs for containers and structs call the Codec of what
 * they hold, so nested content is read recursively. Failure travels as a false return with text in
 * the FieldContext. References are the exception: they are looked up later through Defer, so the
 * memory being filled must stay where it is until then.
 */
#pragma once
// Writing a type's description: include this in the .cpp that defines Describe.
//
//   void Construction::Describe(engine::Fields<Construction>& f) {
//     SelectableObject::DescribeBase(f);              // base class fields first
//     f.add("totalSeconds", &Construction::totalSeconds);
//     f.property("IsFull", [](const Storage& s) { return s.IsFull(); });
//     f.method("FinishConstruction", &Construction::FinishConstruction);
//   }
//
// Values travel as JSON: numbers, booleans, strings, arrays for vectors and lists, objects for
// described structs, and path strings for references to objects and components.
#include <array>
#include <concepts>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/asset_refs.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace engine {

using json = nlohmann::json;

// Named values of an enumeration, for content files: specialise with the names in value order.
//   template <> struct EnumNames<Products::ProductType> {
//     static constexpr std::array<const char*, 3> names{"FARM", "ALGAE_FARM", "CREATURE"};
//   };
template <class E>
struct EnumNames;

// An enumeration counts as named only once EnumNames is specialised for it. The general Codec has
// no definition, so describing a field of an unnamed enumeration fails to compile instead of
// reading bare numbers.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
  EnumNames<E>::names;
};

template <class S>
class StructFields;

// Tests for a Describe that accepts StructFields<S>. A component's Describe taking Fields<C> does
// not match, which keeps components from being read as plain values.
template <class S>
concept DescribedStruct = requires(StructFields<S>& f) {
  S::Describe(f);
};

template <class T>
struct Codec;  // specialised below: static bool Read(const json&, T&, FieldContext&); static json Write(const
               // T&); static std::string Name();

namespace detail {
// Returns false in every case, so a Codec can report and leave in one statement. Reading "abc" as
// an int gives: expected an integer, found "abc".
inline bool TypeError(FieldContext& ctx, const char* expected, const json& value) {
  ctx.Fail(std::string("expected ") + expected + ", found " + value.dump());
  return false;
}
}  // namespace detail

template <>
struct Codec<bool> {
  static bool Read(const json& v, bool& out, FieldContext& ctx) {
    if (!v.is_boolean()) return detail::TypeError(ctx, "a boolean", v);
    out = v.get<bool>();
    return true;
  }
  static json Write(const bool& v) { return v; }
  static std::string Name() { return "bool"; }
};

template <>
struct Codec<int> {
  static bool Read(const json& v, int& out, FieldContext& ctx) {
    if (!v.is_number_integer()) return detail::TypeError(ctx, "an integer", v);
    // The value is held in 64 bits so that the range test comes before narrowing: 3000000000 is
    // above INT32_MAX and is refused here instead of wrapping to a negative int. A number written
    // as 2.0 never gets this far, because JSON parsing makes it a float.
    const auto n = v.get<int64_t>();
    if (n < INT32_MIN || n > INT32_MAX) return detail::TypeError(ctx, "a 32-bit integer", v);
    out = static_cast<int>(n);
    return true;
  }
  static json Write(const int& v) { return v; }
  static std::string Name() { return "int"; }
};

template <>
struct Codec<float> {
  static bool Read(const json& v, float& out, FieldContext& ctx) {
    // Whole numbers pass as well, so content may write 2 for 2.0.
    if (!v.is_number()) return detail::TypeError(ctx, "a number", v);
    out = v.get<float>();
    return true;
  }
  static json Write(const float& v) { return v; }
  static std::string Name() { return "float"; }
};

template <>
struct Codec<double> {
  static bool Read(const json& v, double& out, FieldContext& ctx) {
    if (!v.is_number()) return detail::TypeError(ctx, "a number", v);
    out = v.get<double>();
    return true;
  }
  static json Write(const double& v) { return v; }
  static std::string Name() { return "double"; }
};

template <>
struct Codec<std::string> {
  static bool Read(const json& v, std::string& out, FieldContext& ctx) {
    // Null means empty text. The sprite, clip and template codecs read their names through this
    // one, so null clears those references too.
    if (v.is_null()) {
      out.clear();
      return true;
    }
    if (!v.is_string()) return detail::TypeError(ctx, "a string", v);
    out = v.get<std::string>();
    return true;
  }
  static json Write(const std::string& v) { return v; }
  static std::string Name() { return "string"; }
};

template <class E>
requires NamedEnum<E>
struct Codec<E> {
  // Accepts the index or the exact, case-sensitive name. With the names FARM, ALGAE_FARM and
  // CREATURE, both 1 and "ALGAE_FARM" give the second value, and 3 is refused. The position in the
  // array is cast straight to E, so the enumerators must count up from 0 without gaps.
  static bool Read(const json& v, E& out, FieldContext& ctx) {
    const auto& names = EnumNames<E>::names;
    if (v.is_number_integer()) {
      const auto n = v.get<int64_t>();
      if (n < 0 || n >= static_cast<int64_t>(names.size()))
        return detail::TypeError(ctx, "a known enumeration value", v);
      out = static_cast<E>(n);
      return true;
    }
    if (v.is_string()) {
      for (size_t i = 0; i < names.size(); ++i) {
        if (v.get<std::string>() == names[i]) {
          out = static_cast<E>(i);
          return true;
        }
      }
    }
    // Reached by an unknown name and by any other kind of JSON value; the message lists every
    // accepted name.
    std::string expected = "one of";
    for (const char* n : names)
      expected += std::string(" ") + n;
    return detail::TypeError(ctx, expected.c_str(), v);
  }
  static json Write(const E& v) {
    // A negative value becomes huge as size_t, so the one comparison below catches both ends.
    // Values without a name are written as a number rather than indexing outside the array.
    const auto i = static_cast<size_t>(v);
    return i < EnumNames<E>::names.size() ? json(EnumNames<E>::names[i]) : json(static_cast<int>(i));
  }
  static std::string Name() { return "enum"; }
};

namespace detail {
// N comes from the caller's array, so the length demanded of the JSON always matches the buffer.
// The vector and rotation codecs read into a local buffer and copy it only on success, which
// leaves their target untouched when, say, the third element is text.
template <size_t N>
bool ReadFloats(const json& v, float (&out)[N], FieldContext& ctx, const char* what) {
  if (!v.is_array() || v.size() != N) return TypeError(ctx, what, v);
  for (size_t i = 0; i < N; ++i) {
    if (!v[i].is_number()) return TypeError(ctx, what, v);
    out[i] = v[i].get<float>();
  }
  return true;
}
}  // namespace detail

template <>
struct Codec<Vector2> {
  static bool Read(const json& v, Vector2& out, FieldContext& ctx) {
    float f[2];
    if (!detail::ReadFloats(v, f, ctx, "[x, y]")) return false;
    out = {f[0], f[1]};
    return true;
  }
  static json Write(const Vector2& v) { return json::array({v.x, v.y}); }
  static std::string Name() { return "Vector2"; }
};

template <>
struct Codec<Vector3> {
  static bool Read(const json& v, Vector3& out, FieldContext& ctx) {
    float f[3];
    if (!detail::ReadFloats(v, f, ctx, "[x, y, z]")) return false;
    out = {f[0], f[1], f[2]};
    return true;
  }
  static json Write(const Vector3& v) { return json::array({v.x, v.y, v.z}); }
  static std::string Name() { return "Vector3"; }
};

template <>
struct Codec<Vector3Int> {
  static bool Read(const json& v, Vector3Int& out, FieldContext& ctx) {
    // Each element must be a JSON integer: [1, 2.5, 3] is refused rather than rounded.
    if (!v.is_array() || v.size() != 3 || !v[0].is_number_integer() || !v[1].is_number_integer() ||
        !v[2].is_number_integer())
      return detail::TypeError(ctx, "[x, y, z] integers", v);
    out = {v[0].get<int>(), v[1].get<int>(), v[2].get<int>()};
    return true;
  }
  static json Write(const Vector3Int& v) { return json::array({v.x, v.y, v.z}); }
  static std::string Name() { return "Vector3Int"; }
};

// Rotations are written as Euler angles in degrees.
template <>
struct Codec<Quaternion> {
  static bool Read(const json& v, Quaternion& out, FieldContext& ctx) {
    float f[3];
    if (!detail::ReadFloats(v, f, ctx, "[x, y, z] degrees")) return false;
    out = Quaternion::Euler(f[0], f[1], f[2]);
    return true;
  }
  static json Write(const Quaternion& v) {
    // The angles are worked out again from the quaternion, so they may differ from those in the
    // content and still describe the same rotation.
    const Vector3 e = v.eulerAngles();
    return json::array({e.x, e.y, e.z});
  }
  static std::string Name() { return "rotation"; }
};

template <>
struct Codec<Color> {
  static bool Read(const json& v, Color& out, FieldContext& ctx) {
    if (v.is_string()) {
      if (Color::Parse(v.get<std::string>(), out)) return true;
      return detail::TypeError(ctx, "a colour (#rrggbb, #rrggbbaa or a name)", v);
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
      // Alpha starts at 1 for lists of three: [1, 0, 0] becomes opaque red, while a fourth element
      // replaces it. Components are taken as they are, without limiting them to 0..1.
      float f[4] = {1, 1, 1, 1};
      for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return detail::TypeError(ctx, "a colour", v);
        f[i] = v[i].get<float>();
      }
      out = {f[0], f[1], f[2], f[3]};
      return true;
    }
    return detail::TypeError(ctx, "a colour", v);
  }
  static json Write(const Color& v) { return json::array({v.r, v.g, v.b, v.a}); }
  static std::string Name() { return "Color"; }
};

template <>
struct Codec<SpriteRef> {
  static bool Read(const json& v, SpriteRef& out, FieldContext& ctx) {
    if (!Codec<std::string>::Read(v, out.name, ctx)) return false;
    // The name is handed to the context but not judged here: this read succeeds whatever the name
    // is, unlike a template name, which must be known already. An empty name means no sprite and
    // is not noted.
    if (!out.name.empty()) ctx.NoteAsset("sprite", out.name);
    return true;
  }
  // An empty name goes out as null, which Read turns back into an empty name.
  static json Write(const SpriteRef& v) { return v.name.empty() ? json(nullptr) : json(v.name); }
  static std::string Name() { return "sprite"; }
};

template <>
struct Codec<AudioClipRef> {
  static bool Read(const json& v, AudioClipRef& out, FieldContext& ctx) {
    if (!Codec<std::string>::Read(v, out.name, ctx)) return false;
    if (!out.name.empty()) ctx.NoteAsset("clip", out.name);
    return true;
  }
  static json Write(const AudioClipRef& v) { return v.name.empty() ? json(nullptr) : json(v.name); }
  static std::string Name() { return "clip"; }
};

template <>
struct Codec<TemplateRef> {
  static bool Read(const json& v, TemplateRef& out, FieldContext& ctx) {
    if (!Codec<std::string>::Read(v, out.name, ctx)) return false;
    // Templates must be known to the context before content that names them is read, since this
    // check is not deferred. An empty name passes as no template.
    if (!out.name.empty() && !ctx.HasTemplate(out.name)) {
      ctx.Fail("unknown template \"" + out.name + "\"");
      return false;
    }
    return true;
  }
  static json Write(const TemplateRef& v) { return v.name.empty() ? json(nullptr) : json(v.name); }
  static std::string Name() { return "template"; }
};

// Layer numbers; content names layers through the world's layer table (a number or a list).
LayerMask ParseLayerMask(const json& v, FieldContext& ctx, bool& ok);
template <>
struct Codec<LayerMask> {
  static bool Read(const json& v, LayerMask& out, FieldContext& ctx) {
    bool ok = true;
    // The target is assigned even when parsing fails, so callers must go by the returned flag and
    // not by the mask.
    out = ParseLayerMask(v, ctx, ok);
    return ok;
  }
  static json Write(const LayerMask& v) { return v.value; }
  static std::string Name() { return "LayerMask"; }
};

// References to scene objects and components: a path, resolved once the whole tree exists.
std::string PathFrom(const GameObject* from, const GameObject* to);
template <class T>
struct Codec<Ref<T>> {
  // True means only that the value has the shape of a path. The target may not exist yet, so a
  // wrong path shows up later, when the deferred step runs, and is reported through the context
  // alone because no caller is left to receive a false.
  static bool Read(const json& v, Ref<T>& out, FieldContext& ctx) {
    if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) {
      out = nullptr;
      return true;
    }
    if (!v.is_string()) return detail::TypeError(ctx, "a path", v);
    const std::string path = v.get<std::string>();
    // The closure keeps the raw addresses of the slot and the context. Neither may move or be
    // destroyed before the deferred step runs, so a container must not reallocate its references
    // after reading them.
    Ref<T>* slot = &out;
    FieldContext* context = &ctx;
    ctx.Defer([slot, path, context] {
      GameObject* target = context->ResolveObject(path);
      if (!target) {
        context->Fail("dangling reference \"" + path + "\"");
        return;
      }
      if constexpr (std::is_same_v<T, GameObject>) {
        *slot = target;
      } else {
        T* component = target->GetComponent<T>();
        if (!component) {
          // Cuts the type out of the "Ref<...>" text: "Ref<Storage>" has 12 characters, so
          // substr(4, 7) leaves "Storage".
          context->Fail("\"" + path + "\" has no " + Name().substr(4, Name().size() - 5));
          return;
        }
        *slot = component;
      }
    });
    return true;
  }
  // A component is written as the path of the object that carries it. The component's type is not
  // in the text; Read recovers it from T with GetComponent. An empty reference, or a component
  // without an object, becomes null.
  static json Write(const Ref<T>& v) {
    T* p = v.get();
    if (!p) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
      return p->Path();
    } else {
      return p->gameObject ? json(p->gameObject->Path()) : json(nullptr);
    }
  }
  // The "Ref<" prefix and the single closing ">" are relied on by the error texts here and in
  // part(), which slice the type name out by position. A type without StaticTypeName gets the
  // general word "component".
  static std::string Name() {
    if constexpr (std::is_same_v<T, GameObject>) {
      return "Ref<GameObject>";
    } else if constexpr (requires { T::StaticTypeName(); }) {
      return std::string("Ref<") + T::StaticTypeName() + ">";
    } else {
      return "Ref<component>";
    }
  }
};

// Elements are read in place through T&, which rules out std::vector<bool>, whose elements are
// proxies. Null gives an empty list.
template <class T>
struct Codec<std::vector<T>> {
  static bool Read(const json& v, std::vector<T>& out, FieldContext& ctx) {
    if (v.is_null()) {
      out.clear();
      return true;
    }
    if (!v.is_array()) return detail::TypeError(ctx, "a list", v);
    // Sized before reading, so deferred references keep their element addresses.
    out.clear();
    out.resize(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      if (!Codec<T>::Read(v[i], out[i], ctx)) {
        // Each level puts its own index in front, so a fault inside nested lists reads "[2]: [0]:
        // expected an integer, ...". Failures found by deferred references come after this and
        // carry no index.
        ctx.error = "[" + std::to_string(i) + "]: " + ctx.error;
        return false;
      }
    }
    return true;
  }
  static json Write(const std::vector<T>& v) {
    json a = json::array();
    for (const T& e : v)
      a.push_back(Codec<T>::Write(e));
    return a;
  }
  static std::string Name() { return "list of " + Codec<T>::Name(); }
};

template <class T, size_t N>
struct Codec<std::array<T, N>> {
  // The length must be exactly N and null is refused, unlike for a vector. Elements read before a
  // failing one keep their new values.
  static bool Read(const json& v, std::array<T, N>& out, FieldContext& ctx) {
    if (!v.is_array() || v.size() != N)
      return detail::TypeError(ctx, ("an array of " + std::to_string(N)).c_str(), v);
    for (size_t i = 0; i < N; ++i) {
      if (!Codec<T>::Read(v[i], out[i], ctx)) return false;
    }
    return true;
  }
  static json Write(const std::array<T, N>& v) {
    json a = json::array();
    for (const T& e : v)
      a.push_back(Codec<T>::Write(e));
    return a;
  }
  static std::string Name() { return "array of " + Codec<T>::Name(); }
};

template <class T>
struct Codec<std::optional<T>> {
  static bool Read(const json& v, std::optional<T>& out, FieldContext& ctx) {
    if (v.is_null()) {
      out.reset();
      return true;
    }
    // The value is created first so that the inner Codec reads straight into the optional's own
    // storage, where a deferred reference can still find its slot later. If the read fails, the
    // optional is left holding a value. Null never reaches the inner Codec, so an optional string
    // tells null (no value) from "" (empty text).
    out.emplace();
    return Codec<T>::Read(v, *out, ctx);
  }
  static json Write(const std::optional<T>& v) { return v ? Codec<T>::Write(*v) : json(nullptr); }
  static std::string Name() { return "optional " + Codec<T>::Name(); }
};

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
}  // namespace detail

// Field table builder, shared by components and plain described structs.
template <class C>
class FieldTableBuilder {
 public:
  // The entries go straight into the caller's vector, which must outlive the builder. The closures
  // hold no link to the builder, so it can be dropped once Describe returns.
  explicit FieldTableBuilder(std::vector<FieldInfo>& fields) : fields_(fields) {}

  // V and B are deduced from the member pointer; B may be a base of C, so a derived type can
  // describe inherited members. The owner passed to the closures must be the address of a C that
  // was turned into a void pointer: the cast back is unchecked, and the step from C to B happens
  // only afterwards.
  template <class V, class B>
  requires std::is_base_of_v<B, C> FieldTableBuilder& add(const char* name, V B::*member) {
    FieldInfo info;
    info.name = name;
    info.type = Codec<V>::Name();
    info.read = [member](void* owner, const json& value, FieldContext& ctx) {
      return Codec<V>::Read(value, static_cast<C*>(owner)->*member, ctx);
    };
    info.write = [member](const void* owner) {
      return Codec<V>::Write(static_cast<const C*>(owner)->*member);
    };
    Put(std::move(info));
    return *this;
  }

  // A whole number that must be at least `minimum` (a divisor, a step that must move): a smaller
  // one is a content fault naming the field, rather than a division by zero later.
  template <class B>
  requires std::is_base_of_v<B, C> FieldTableBuilder& addAtLeast(const char* name, int B::*member,
                                                                 int minimum) {
    // The plain add supplies the name, type and writer, and only the reader is then replaced. The
    // entry is searched for by name because Put may have overwritten a base class's entry in the
    // middle of the list instead of appending.
    add(name, member);
    for (FieldInfo& info : fields_) {
      if (info.name != name) continue;
      info.read = [member, minimum](void* owner, const json& value, FieldContext& ctx) {
        // Read into a local first, so a refused value leaves the member as it was. With a minimum
        // of 1, content 0 fails with "must be at least 1, found 0".
        int v = 0;
        if (!Codec<int>::Read(value, v, ctx)) return false;
        if (v < minimum) {
          ctx.Fail("must be at least " + std::to_string(minimum) + ", found " + std::to_string(v));
          return false;
        }
        static_cast<C*>(owner)->*member = v;
        return true;
      };
    }
    return *this;
  }

  // A reference to one of the object's own parts, by the child path the scene contract names
  // ("Panel/Background/Amount", "." for the object itself, ".." for its parent). Content may name
  // another path; when it names none, `path` is resolved as the object is built from content, so
  // a part that is not there stops the start as a content fault naming the file, the object and
  // the field (an optional part is left empty instead). An object made in code takes its parts
  // when it wakes, where they are there.
  template <class T, class B>
  requires std::is_base_of_v<B, C> FieldTableBuilder& part(const char* name, Ref<T> B::*member,
                                                           const char* path, Part kind = Part::Required) {
    // The ordinary reader from add stays in place, which is how content can name another path; the
    // part record is attached beside it.
    add(name, member);
    for (FieldInfo& info : fields_) {
      if (info.name != name) continue;
      auto part = std::make_shared<FieldInfo::PartInfo>();
      part->path = path;
      // Only recorded here. The function below returns false for a missing optional part as well,
      // and the caller decides from this flag whether that matters.
      part->required = kind == Part::Required;
      // Fills the slot from the default path, starting at `self`. The path is copied into the
      // closure because it outlives this call. `why` may be null when the caller does not want the
      // reason.
      part->take = [member, p = std::string(path)](void* owner, GameObject& self, std::string* why) {
        Ref<T>& slot = static_cast<C*>(owner)->*member;
        // A filled slot is kept, whether content or an earlier call filled it.
        if (slot) return true;
        GameObject* found = self.Find(p);
        if (!found) {
          if (why) *why = "dangling reference \"" + p + "\"";
          return false;
        }
        if constexpr (std::is_same_v<T, GameObject>) {
          slot = found;
        } else {
          slot = found->GetComponent<T>();
          if (!slot) {
            const std::string type = Codec<Ref<T>>::Name();
            if (why) *why = "\"" + p + "\" has no " + type.substr(4, type.size() - 5);
            return false;
          }
        }
        return true;
      };
      info.part = std::move(part);
    }
    return *this;
  }

  // A computed value, readable by the runner and never set from content.
  template <class F>
  FieldTableBuilder& property(const char* name, F getter) {
    using V = std::decay_t<decltype(getter(std::declval<const C&>()))>;
    // V is the getter's return type without reference or const, so a getter returning const
    // std::string& uses the string Codec.
    FieldInfo info;
    info.name = name;
    info.type = Codec<V>::Name();
    info.readOnly = true;
    // A read-only entry still needs a reader: content that names the property then fails with its
    // name instead of calling an empty function.
    info.read = [n = std::string(name)](void*, const json&, FieldContext& ctx) {
      ctx.Fail("\"" + n + "\" is read-only");
      return false;
    };
    info.write = [getter](const void* owner) {
      return Codec<V>::Write(getter(*static_cast<const C*>(owner)));
    };
    Put(std::move(info));
    return *this;
  }

  // A value that content sets through the type's own setter, so the type keeps it consistent
  // (a slider clamps its value to its range). Plain values only: references resolve later.
  template <class G, class S>
  FieldTableBuilder& accessor(const char* name, G getter, S setter) {
    using V = std::decay_t<decltype(getter(std::declval<const C&>()))>;
    // A reference's Codec keeps the address it reads into for the deferred step. Here that would
    // be the local `v`, which is gone by the time the step runs.
    static_assert(!detail::IsRef<V>::value, "references need a plain field");
    FieldInfo info;
    info.name = name;
    info.type = Codec<V>::Name();
    info.read = [getter, setter](void* owner, const json& value, FieldContext& ctx) {
      C& self = *static_cast<C*>(owner);
      // Starts from the current value, because a struct's Codec touches only the fields that
      // content names; the others keep what the getter returned. The setter runs once, and only
      // after the whole value was read.
      V v = getter(self);
      if (!Codec<V>::Read(value, v, ctx)) return false;
      setter(self, v);
      return true;
    };
    info.write = [getter](const void* owner) {
      return Codec<V>::Write(getter(*static_cast<const C*>(owner)));
    };
    Put(std::move(info));
    return *this;
  }

 protected:
  // Names are unique in the table and the last description wins, so base fields must be described
  // first for a derived type to override them. The entry is replaced whole, part and read-only
  // flag included, but keeps its place: after "a", "b" and a second "a", the order is still "a",
  // "b".
  void Put(FieldInfo info) {
    for (auto& existing : fields_) {
      if (existing.name == info.name) {
        existing = std::move(info);  // a derived type redescribes a base field
        return;
      }
    }
    fields_.push_back(std::move(info));
  }
  std::vector<FieldInfo>& fields_;
};

template <class S>
class StructFields : public FieldTableBuilder<S> {
 public:
  explicit StructFields(StructInfo& info) : FieldTableBuilder<S>(info.fields) {}
};

template <class S>
const StructInfo& DescribeStruct() {
  // Built once, on first use, and shared from then on. Describing a field asks the Codecs only for
  // names, and a struct's name is the fixed word "struct", so a struct holding a list of its own
  // type does not re-enter this initialiser.
  static const StructInfo info = [] {
    StructInfo i;
    StructFields<S> f(i);
    S::Describe(f);
    return i;
  }();
  return info;
}

// Described structs (catalogue entries and the like) read from JSON objects by field name.
template <class S>
requires DescribedStruct<S>
struct Codec<S> {
  // Walks the keys in the content, not the described fields, so a field left out keeps its value
  // and a misspelt key is an error. nlohmann::json keeps object keys sorted, so setters run in key
  // order, neither in text order nor in the order of description. Fields read before a failure
  // stay changed.
  static bool Read(const json& v, S& out, FieldContext& ctx) {
    if (!v.is_object()) return detail::TypeError(ctx, "an object", v);
    const StructInfo& info = DescribeStruct<S>();
    for (auto it = v.begin(); it != v.end(); ++it) {
      const FieldInfo* field = info.FindField(it.key());
      if (!field) {
        ctx.Fail("unknown field \"" + it.key() + "\"");
        return false;
      }
      if (!field->read(&out, it.value(), ctx)) {
        // Together with the list codec's index this builds a trail such as "costs: [1]: expected
        // an integer, ...".
        ctx.error = it.key() + ": " + ctx.error;
        return false;
      }
    }
    return true;
  }
  static json Write(const S& v) {
    json o = json::object();
    // Properties are written along with stored fields, although Read refuses them.
    for (const FieldInfo& field : DescribeStruct<S>().fields)
      o[field.name] = field.write(&v);
    return o;
  }
  static std::string Name() { return "struct"; }
};

template <class C>
class Fields : public FieldTableBuilder<C> {
 public:
  explicit Fields(TypeInfo& info) : FieldTableBuilder<C>(info.fields), info_(info) {}

  template <class B>
  requires std::is_base_of_v<B, C> Fields& method(const char* name, void (B::*fn)()) {
    MethodInfo m;
    m.name = name;
    m.arity = 0;
    // The argument is ignored, so passing one to a method without parameters is not an error.
    m.call = [fn](void* owner, const json*, std::string&) {
      (static_cast<C*>(owner)->*fn)();
      return true;
    };
    PutMethod(std::move(m));
    return *this;
  }

  template <class B, class A>
  requires std::is_base_of_v<B, C> Fields& method(const char* name, void (B::*fn)(A)) {
    using Arg = std::decay_t<A>;
    MethodInfo m;
    m.name = name;
    m.arity = 1;
    m.call = [fn](void* owner, const json* argument, std::string& error) {
      // Decayed, so a method taking const std::string& gets this local, which lives only until the
      // call returns. Without an argument the method still runs, with the value-initialised Arg: 0
      // for an int, "" for a string.
      Arg value{};
      if (argument) {
        // A call made this way has no content tree behind it: template names are accepted without
        // a lookup, and deferred work is dropped, so a path to an object is not resolved here.
        struct NoContext final : FieldContext {
          GameObject* ResolveObject(const std::string&) override { return nullptr; }
          bool HasTemplate(const std::string&) override { return true; }
          void Defer(std::function<void()>) override {}
        } ctx;
        if (!Codec<Arg>::Read(*argument, value, ctx)) {
          error = ctx.error;
          return false;
        }
      }
      (static_cast<C*>(owner)->*fn)(value);
      return true;
    };
    PutMethod(std::move(m));
    return *this;
  }

 private:
  // The name alone identifies a method. Describing a second one under the same name replaces the
  // first, even when the number of arguments differs.
  void PutMethod(MethodInfo m) {
    for (auto& existing : info_.methods) {
      if (existing.name == m.name) {
        existing = std::move(m);
        return;
      }
    }
    info_.methods.push_back(std::move(m));
  }
  TypeInfo& info_;
};

// Builds the type's record, lets Describe fill it and gives ownership to the registry. A type
// without a matching Describe is still registered, with no fields or methods.
template <class T>
TypeInfo& TypeRegistry::Register(int executionOrder) {
  auto info = std::make_unique<TypeInfo>();
  info->name = T::StaticTypeName();
  info->type = std::type_index(typeid(T));
  info->executionOrder = executionOrder;
  // An abstract type, or one that needs constructor arguments, gets no factory, so `create` has to
  // be tested before it is called.
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    info->create = [] { return std::unique_ptr<Component>(new T()); };
  }
  // Uses dynamic_cast, so a record also accepts components of types derived from T.
  info->isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
  if constexpr (requires(Fields<T> & f) { T::Describe(f); }) {
    Fields<T> f(*info);
    T::Describe(f);
  }
  // Must follow Describe, and looks at the finished table: a derived type may have replaced a base
  // field's entry and thereby added or removed its part.
  for (const FieldInfo& field : info->fields)
    info->hasParts = info->hasParts || field.part;
  return Add(std::move(info));
}

}  // namespace engine
