/*
 * Turns a text path into a value read from a game object, a write to it or a method call, and
 * compares and prints the resulting JSON values. Reading and writing split the path with
 * ParseSegments, then try its first part as a component type, as a field of the object's
 * components and as one of the object's own values, in that order. Reading then walks on into the
 * result through Member and Index, while a failure returns an empty result with a sentence in
 * `error`. Named sources live in two process-wide maps, filled by the Register functions and
 * searched by the Find functions.
 */
#include "app/expectations.h"

#include <charconv>
#include <cmath>
#include <map>

#include "platform/data_dir.h"
#include "platform/fields.h"
#include "platform/world.h"

using nlohmann::json;

// The token must match a table entry exactly, without spaces around it. An unknown one returns
// false and leaves `out` untouched.
bool ParseCompareOp(const std::string& token, CompareOp& out) {
  static const std::map<std::string, CompareOp> ops = {
      {"==", CompareOp::Equal},     {"!=", CompareOp::NotEqual},  {"<", CompareOp::Less},
      {"<=", CompareOp::LessEqual}, {">", CompareOp::Greater},    {">=", CompareOp::GreaterEqual},
      {"~=", CompareOp::Approx},    {"approx", CompareOp::Approx}};
  auto it = ops.find(token);
  if (it == ops.end()) return false;
  out = it->second;
  return true;
}

// Gives back a token that ParseCompareOp accepts, though Approx prints as "~=" even when it was
// written "approx".
const char* CompareOpText(CompareOp op) {
  switch (op) {
    case CompareOp::Equal:
      return "==";
    case CompareOp::NotEqual:
      return "!=";
    case CompareOp::Less:
      return "<";
    case CompareOp::LessEqual:
      return "<=";
    case CompareOp::Greater:
      return ">";
    case CompareOp::GreaterEqual:
      return ">=";
    case CompareOp::Approx:
      return "~=";
  }
  return "?";
}

namespace {

bool IsWhole(const json& v) {
  return v.is_number_integer() || v.is_number_unsigned();
}

// Deep equality that applies the number rules at every depth. Numbers are handled before the type
// check because 1 and 1.0 have different JSON types and still have to match; other pairs of unlike
// types are unequal.
bool Equal(const json& a, const json& b) {
  if (a.is_number() && b.is_number()) {
    if (IsWhole(a) && IsWhole(b)) {
      // Non-negative numbers may come as unsigned; a negative one never equals those.
      const bool aNegative = a.is_number_integer() && a.get<int64_t>() < 0;
      const bool bNegative = b.is_number_integer() && b.get<int64_t>() < 0;
      // Negatives are settled here as signed values: read as unsigned, -1 would become
      // 18446744073709551615.
      if (aNegative || bNegative) return aNegative && bNegative && a.get<int64_t>() == b.get<int64_t>();
      return a.get<uint64_t>() == b.get<uint64_t>();
    }
    // A float field set to 0.1 widens to 0.10000000149011612, which is not the double 0.1;
    // rounding both sides to float makes them meet. A whole number facing a fraction is rounded as
    // well, so 16777217 equals 16777216.0.
    return static_cast<float>(a.get<double>()) == static_cast<float>(b.get<double>());
  }
  if (a.type() != b.type()) return false;
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (!Equal(a[i], b[i])) return false;
    }
    return true;
  }
  if (a.is_object()) {
    // With equal sizes, finding each key of `a` in `b` also proves that `b` has no extra key.
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
      // The key is checked first because operator[] on a const object must not be given a missing
      // key.
      if (!b.contains(it.key()) || !Equal(it.value(), b[it.key()])) return false;
    }
    return true;
  }
  return a == b;
}

// The tolerance is inclusive and reaches numbers inside nested lists: [1, 2] is near [1.05, 2] at
// 0.1. Objects go to Equal, so numbers within them get no tolerance.
bool Near(const json& a, const json& b, double tolerance) {
  if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) <= tolerance;
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (!Near(a[i], b[i], tolerance)) return false;
    }
    return true;
  }
  return Equal(a, b);
}

std::string ShortestNumber(double d) {
  char buffer[64];
  const auto f = static_cast<float>(d);
  std::to_chars_result r{};
  if (std::isfinite(d) && static_cast<double>(f) == d) {
    r = std::to_chars(buffer, buffer + sizeof buffer, f);
  } else {
    r = std::to_chars(buffer, buffer + sizeof buffer, d);
  }
  // to_chars writes no terminating zero, so the text ends at r.ptr.
  return std::string(buffer, r.ptr);
}

}  // namespace

// Handles the operators in two steps: equality and Approx accept JSON of any type, the four
// orderings need numbers and compare them as doubles.
bool CompareValues(const json& actual, CompareOp op, const json& expected, double tolerance) {
  switch (op) {
    case CompareOp::Equal:
      return Equal(actual, expected);
    case CompareOp::NotEqual:
      return !Equal(actual, expected);
    case CompareOp::Approx:
      return Near(actual, expected, tolerance);
    default:
      break;
  }
  // A value that is not a number makes every ordering false, so a failed "<" does not imply that
  // ">=" holds.
  if (!actual.is_number() || !expected.is_number()) return false;
  const double a = actual.get<double>();
  const double b = expected.get<double>();
  switch (op) {
    case CompareOp::Less:
      return a < b;
    case CompareOp::LessEqual:
      return a <= b;
    case CompareOp::Greater:
      return a > b;
    case CompareOp::GreaterEqual:
      return a >= b;
    default:
      return false;
  }
}

// Walks lists and objects itself, since a plain dump of the container would print the floats
// inside it at full double precision. What is neither a float nor a container is left to dump.
std::string FormatValue(const json& v) {
  if (v.is_number_float()) return ShortestNumber(v.get<double>());
  if (v.is_array()) {
    std::string s = "[";
    for (size_t i = 0; i < v.size(); ++i)
      s += (i ? ", " : "") + FormatValue(v[i]);
    return s + "]";
  }
  if (v.is_object()) {
    std::string s = "{";
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
      // The key goes through dump to get its quotes and escapes.
      s += (first ? "" : ", ") + json(it.key()).dump() + ": " + FormatValue(it.value());
      first = false;
    }
    return s + "}";
  }
  return v.dump();
}

// Field paths ---------------------------------------------------------------------------------

namespace {

// One part of a path between dots: "grid[2][0]" becomes the name "grid" with the indices 2 and 0.
struct Segment {
  std::string name;
  std::vector<size_t> indices;
};

// Splits "items[0].name" into {items, [0]} and {name}. The loop condition allows i == size so that
// an empty path enters once and is reported as an empty part. On failure `out` may already hold
// the earlier parts.
bool ParseSegments(const std::string& path, std::vector<Segment>& out, std::string& error) {
  size_t i = 0;
  while (i <= path.size()) {
    Segment seg;
    while (i < path.size() && path[i] != '.' && path[i] != '[')
      seg.name += path[i++];
    while (i < path.size() && path[i] == '[') {
      const size_t close = path.find(']', i);
      size_t index = 0;
      const char* first = path.data() + i + 1;
      // Without a closing bracket the range is empty, which keeps from_chars off an invalid end
      // pointer.
      const char* last = close == std::string::npos ? first : path.data() + close;
      auto [ptr, ec] = std::from_chars(first, last, index);
      // Parsing must use up everything between the brackets: "[]", "[-1]", "[1x]" and a number too
      // large for size_t are all refused.
      if (close == std::string::npos || ec != std::errc() || ptr != last) {
        error = "bad index in \"" + path + "\"";
        return false;
      }
      seg.indices.push_back(index);
      i = close + 1;
    }
    // A nameless part is allowed after the first when it has indices, so "items.[0]" reads like
    // "items[0]", while "[0]" alone and "a..b" fail.
    if (seg.name.empty() && (out.empty() || seg.indices.empty())) {
      error = "empty part in \"" + path + "\"";
      return false;
    }
    out.push_back(std::move(seg));
    if (i >= path.size()) break;
    // Only a dot may follow an index; "a[0]b" stops here.
    if (path[i] != '.') {
      error = "bad field path \"" + path + "\"";
      return false;
    }
    ++i;
    if (i == path.size()) {
      error = "empty part in \"" + path + "\"";
      return false;
    }
  }
  return true;
}

json Vec(engine::Vector3 v) {
  return json::array({v.x, v.y, v.z});
}

// The object's own values, used when no component has a field of that name. Vectors become arrays,
// which is what lets Member resolve "position.x" afterwards. An unknown name gives nullopt and
// leaves the message to the caller.
std::optional<json> BuiltIn(const engine::GameObject& o, const std::string& name) {
  if (name == "name") return o.name;
  if (name == "tag") return o.tag;
  if (name == "layer") return o.layer;
  if (name == "active" || name == "activeSelf") return o.activeSelf();
  if (name == "activeInHierarchy") return o.activeInHierarchy();
  if (name == "position") return Vec(o.transform.position());
  if (name == "localPosition") return Vec(o.transform.localPosition);
  if (name == "rotation") return Vec(o.transform.eulerAngles());
  if (name == "localRotation") return Vec(o.transform.localEulerAngles());
  if (name == "localScale") return Vec(o.transform.localScale);
  if (name == "lossyScale") return Vec(o.transform.lossyScale());
  if (name == "childCount") return o.transform.childCount();
  if (name == "components") {
    json list = json::array();
    for (const auto& c : o.components())
      list.push_back(c->TypeName());
    return list;
  }
  return std::nullopt;
}

// Matches keep the object's component order, which gives "AudioSource[1]" its meaning. An
// unregistered type name yields an empty list, not an error. The pointers are borrowed from the
// object.
std::vector<engine::Component*> ComponentsOfType(const engine::GameObject& o, const std::string& type) {
  std::vector<engine::Component*> out;
  const engine::TypeInfo* info = engine::TypeRegistry::Global().Find(type);
  if (!info) return out;
  for (const auto& c : o.components()) {
    if (info->isInstance(c.get())) out.push_back(c.get());
  }
  return out;
}

std::string ComponentList(const engine::GameObject& o) {
  std::string list;
  for (const auto& c : o.components())
    list += (list.empty() ? "" : ", ") + c->TypeName();
  return list.empty() ? "none" : list;
}

bool Index(json& value, size_t index, const std::string& what, std::string& error) {
  if (!value.is_array() || index >= value.size()) {
    error = what + ": no element [" + std::to_string(index) + "] in " + FormatValue(value);
    return false;
  }
  // The element is copied out before the array that holds it is replaced.
  value = json(value[index]);
  return true;
}

// Steps from `value` into one named part of it, replacing `value` on success and leaving it as it
// was on failure. In an object a real key is looked up first, so a key called "count" is found as
// data; in a list "count" means its length.
bool Member(json& value, const std::string& name, const std::string& what, std::string& error) {
  if (value.is_object() && value.contains(name)) {
    value = json(value[name]);
    return true;
  }
  if (value.is_array()) {
    if (name == "count") {
      value = value.size();
      return true;
    }
    static const std::string xyzw = "xyzw";
    static const std::string rgba = "rgba";
    size_t index = std::string::npos;
    if (name.size() == 1) {
      index = xyzw.find(name[0]);
      if (index == std::string::npos) index = rgba.find(name[0]);
    }
    // Letters work on lists of two to four elements: "b" is not in "xyzw" but is third in "rgba",
    // so it reads element 2. On a two-element list Index then reports that the element is missing.
    if (index != std::string::npos && value.size() >= 2 && value.size() <= 4)
      return Index(value, index, what, error);
  }
  error = what + ": no \"" + name + "\" in " + FormatValue(value);
  return false;
}

// The component a qualified path names ("Camera", "AudioSource[1]"), or null with no error when
// the first part is not a component type on the object.
engine::Component* Qualified(const engine::GameObject& o, const Segment& first, std::string& error) {
  auto matches = ComponentsOfType(o, first.name);
  if (matches.empty()) return nullptr;
  const size_t index = first.indices.empty() ? 0 : first.indices[0];
  // The type does exist on the object here, so a bad index sets `error`. Callers tell this null
  // from "not a component type" by that text.
  if (index >= matches.size() || first.indices.size() > 1) {
    error = "object \"" + o.Path() + "\" has no " + first.name + "[" + std::to_string(index) + "]";
    return nullptr;
  }
  return matches[index];
}

// A context for values set at run time: references resolve from the object, at once.
class DirectContext final : public engine::FieldContext {
 public:
  explicit DirectContext(engine::GameObject& object) { self = &object; }
  engine::GameObject* ResolveObject(const std::string& path) override {
    // A leading '/' searches the whole world; other paths, the empty one included, are looked up
    // from the object.
    if (!path.empty() && path.front() == '/') return self->world().FindObject(path);
    return self->Find(path);
  }
  bool HasTemplate(const std::string& name) override { return self->world().FindTemplate(name) != nullptr; }
  // Running `fn` at once means deferred work is finished before WriteObjectValue looks at
  // ctx.error.
  void Defer(std::function<void()> fn) override { fn(); }
};

}  // namespace

// Resolves the first part to a starting value, then applies what is left of the path. For
// "AudioSource[1].volume" the [1] picks the component and two parts are used up; for
// "items[0].name" just the name "items" is used, and [0] and "name" are applied by the loops at
// the end.
std::optional<json> ReadObjectValue(const engine::GameObject& object, const std::string& fieldPath,
                                    std::string& error) {
  std::vector<Segment> segments;
  if (!ParseSegments(fieldPath, segments, error)) return std::nullopt;
  const std::string what = object.Path() + "." + fieldPath;
  json value;
  size_t next = 1;
  size_t firstIndices = 0;  // indices of the first part already used
  // Qualified reports through `error`, so text left by an earlier call would be taken for its
  // failure.
  error.clear();
  if (engine::Component* q = Qualified(object, segments[0], error)) {
    engine::Component* c = q;
    firstIndices = segments[0].indices.size();
    if (segments.size() < 2) {
      error = what + ": name a field of " + segments[0].name;
      return std::nullopt;
    }
    const Segment& field = segments[1];
    next = 2;
    // "enabled" is the component's own switch, taken ahead of the fields its type describes.
    if (field.name == "enabled") {
      value = c->enabled();
    } else {
      const engine::TypeInfo* info = c->GetTypeInfo();
      const engine::FieldInfo* f = info ? info->FindField(field.name) : nullptr;
      if (!f) {
        error = what + ": " + segments[0].name + " has no field \"" + field.name + "\"";
        return std::nullopt;
      }
      // Directions are named from the JSON side: `write` produces JSON from the component, `read`
      // in WriteObjectValue takes JSON into it.
      value = f->write(c);
    }
    for (size_t index : field.indices) {
      if (!Index(value, index, what, error)) return std::nullopt;
    }
  } else {
    if (!error.empty()) return std::nullopt;
    bool found = false;
    // Components come before the object's own values, so a component field called "tag" hides the
    // object's tag.
    for (const auto& c : object.components()) {
      const engine::TypeInfo* info = c->GetTypeInfo();
      if (const engine::FieldInfo* f = info ? info->FindField(segments[0].name) : nullptr) {
        value = f->write(c.get());
        found = true;
        break;
      }
    }
    if (!found) {
      auto builtIn = BuiltIn(object, segments[0].name);
      if (!builtIn) {
        error = what + ": no field \"" + segments[0].name + "\" on object \"" + object.Path() +
                "\" (its components: " + ComponentList(object) + ")";
        return std::nullopt;
      }
      value = *builtIn;
    }
  }
  // Skips the index that Qualified already used to choose a component.
  for (size_t k = firstIndices; k < segments[0].indices.size(); ++k) {
    if (!Index(value, segments[0].indices[k], what, error)) return std::nullopt;
  }
  for (size_t s = next; s < segments.size(); ++s) {
    if (!segments[s].name.empty() && !Member(value, segments[s].name, what, error)) return std::nullopt;
    for (size_t index : segments[s].indices) {
      if (!Index(value, index, what, error)) return std::nullopt;
    }
  }
  return value;
}

// Accepts a component type with a field, or a single name without an index. "position.x" is
// refused: a vector has to be written whole. An unqualified name is looked up in the same order as
// when reading, components first.
bool WriteObjectValue(engine::GameObject& object, const std::string& fieldPath, const json& value,
                      std::string& error) {
  std::vector<Segment> segments;
  if (!ParseSegments(fieldPath, segments, error)) return false;
  const std::string what = object.Path() + "." + fieldPath;
  engine::Component* target = nullptr;
  std::string field;
  error.clear();
  if (engine::Component* q = Qualified(object, segments[0], error); q && segments.size() == 2) {
    engine::Component* c = q;
    target = c;
    field = segments[1].name;
    if (field == "enabled") {
      if (!value.is_boolean()) {
        error = what + ": expected true or false";
        return false;
      }
      c->SetEnabled(value.get<bool>());
      return true;
    }
  } else if (!error.empty()) {
    return false;
  } else if (segments.size() == 1 && segments[0].indices.empty()) {
    field = segments[0].name;
    for (const auto& c : object.components()) {
      const engine::TypeInfo* info = c->GetTypeInfo();
      if (info && info->FindField(field)) {
        target = c.get();
        break;
      }
    }
    if (!target) {
      engine::Vector3 v{};
      DirectContext ctx(object);
      if (field == "active") {
        if (!value.is_boolean()) {
          error = what + ": expected true or false";
          return false;
        }
        object.SetActive(value.get<bool>());
        return true;
      }
      const bool vector = field == "position" || field == "localPosition" || field == "localScale" ||
                          field == "rotation" || field == "localRotation";
      if (vector) {
        // The vector is decoded into `v` first, so a malformed value leaves the transform
        // unchanged.
        if (!engine::Codec<engine::Vector3>::Read(value, v, ctx)) {
          error = what + ": " + ctx.error;
          return false;
        }
        if (field == "position") object.transform.SetPosition(v);
        if (field == "localPosition") object.transform.localPosition = v;
        if (field == "localScale") object.transform.localScale = v;
        if (field == "rotation") object.transform.SetEulerAngles(v);
        if (field == "localRotation") object.transform.SetLocalEulerAngles(v);
        return true;
      }
    }
  }
  if (!target) {
    error = what + ": no settable field there (its components: " + ComponentList(object) + ")";
    return false;
  }
  // Needed for the qualified form, where the field name has not been checked yet.
  const engine::FieldInfo* info = target->GetTypeInfo()->FindField(field);
  if (!info) {
    error = what + ": " + target->TypeName() + " has no field \"" + field + "\"";
    return false;
  }
  DirectContext ctx(object);
  // Either a false result or a text in ctx.error counts as failure.
  if (!info->read(target, value, ctx) || !ctx.error.empty()) {
    error = what + ": " + (ctx.error.empty() ? "invalid value" : ctx.error);
    return false;
  }
  return true;
}

// Splits at the first dot: "Farm.Harvesting" limits the search to components of type Farm,
// "Harvesting" tries them all. The type part is looked up as written, so an index in brackets has
// no meaning here. The first component that has the method decides the outcome, even if the
// argument does not suit it.
bool CallObjectMethod(engine::GameObject& object, const std::string& methodPath, const json* argument,
                      std::string& error) {
  const size_t dot = methodPath.find('.');
  const std::string type = dot == std::string::npos ? std::string() : methodPath.substr(0, dot);
  const std::string method = dot == std::string::npos ? methodPath : methodPath.substr(dot + 1);
  const std::string what = object.Path() + "." + methodPath;
  for (const auto& c : object.components()) {
    const engine::TypeInfo* info = c->GetTypeInfo();
    if (!info) continue;
    if (!type.empty()) {
      const engine::TypeInfo* wanted = engine::TypeRegistry::Global().Find(type);
      if (!wanted || !wanted->isInstance(c.get())) continue;
    }
    const engine::MethodInfo* m = info->FindMethod(method);
    if (!m) continue;
    // A null pointer means no argument was given; a JSON null still counts as one.
    if (m->arity == 1 && !argument) {
      error = what + " takes an argument";
      return false;
    }
    if (m->arity == 0 && argument) {
      error = what + " takes no argument";
      return false;
    }
    std::string why;
    if (!m->call(c.get(), argument, why)) {
      error = what + ": " + why;
      return false;
    }
    return true;
  }
  error = what + ": no such method on object \"" + object.Path() +
          "\" (its components: " + ComponentList(object) + ")";
  return false;
}

// Sources -----------------------------------------------------------------------------------------

namespace {
// Built on first use, so registering during static initialisation works whatever the order of the
// files.
std::map<std::string, ExpectationSource>& Sources() {
  static std::map<std::string, ExpectationSource> sources;
  return sources;
}
std::map<std::string, DataExpectationSource>& DataSources() {
  static std::map<std::string, DataExpectationSource> sources;
  return sources;
}
}  // namespace

// A second registration under the same name replaces the first.
void RegisterExpectationSource(const std::string& name, ExpectationSource source) {
  Sources()[name] = std::move(source);
}

// The pointer stays valid while other names are added, since std::map does not move its entries.
const ExpectationSource* FindExpectationSource(const std::string& name) {
  auto it = Sources().find(name);
  return it == Sources().end() ? nullptr : &it->second;
}

// Registers the source twice: wrapped, so that it reads the running world's data directory, and as
// it is, for use without a world. A world that has no data directory gives no value.
void RegisterDataExpectationSource(const std::string& name, DataExpectationSource source) {
  RegisterExpectationSource(name, [source](engine::World& world, const std::string& path) {
    const engine::DataDirectory* data = world.Find<engine::DataDirectory>();
    return data ? source(*data, path) : std::nullopt;
  });
  // Moved last, because the wrapper above needs its own copy first.
  DataSources()[name] = std::move(source);
}

const DataExpectationSource* FindDataExpectationSource(const std::string& name) {
  auto it = DataSources().find(name);
  return it == DataSources().end() ? nullptr : &it->second;
}
