/*
 * Writes a record as canonical JSON and reads it back, guided by the ClassInfo description instead
 * of code for each class. Writing recurses between Object, which prints a class and its members in
 * schema order, and Value, which prints one member by its kind; all output goes to one string.
 * Reading first parses the whole text with nlohmann::json and finds the root class in the schema;
 * Parser then walks the JSON and the description side by side and fills the object through its
 * slots and ClassOps. The first mismatch ends the walk with a path and a message in the shared
 * error string.
 */
#include "platform/nrbf/canonical_json.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/nrbf/utf8.h"

namespace engine::nrbf {

namespace {

// Bounds the recursion in both directions, but counted differently: the writer counts indentation
// levels, so an element of a list or struct array costs two, while the parser counts nested
// objects, so the same element costs one.
constexpr int kMaxDepth = 64;

void Indent(std::string& s, int depth) {
  s.append(static_cast<size_t>(depth) * 2, ' ');
}

void Str(std::string& s, std::string_view text) {
  s += '"';
  for (const char ch : text) {
    // Compared as unsigned, because where char is signed the bytes of a multi-byte UTF-8 character
    // are negative and would pass the c < 0x20 test.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        s += "\\\"";
        break;
      case '\\':
        s += "\\\\";
        break;
      case '\b':
        s += "\\b";
        break;
      case '\f':
        s += "\\f";
        break;
      case '\n':
        s += "\\n";
        break;
      case '\r':
        s += "\\r";
        break;
      case '\t':
        s += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          s += buf;
        } else {
          s += ch;
        }
    }
  }
  s += '"';
}

void Float(std::string& s, float f) {
  // Printing the bits instead of a decimal avoids rounding and keeps -0, infinities and NaNs
  // exact; -2.0f gives 0xc0000000.
  uint32_t bits = 0;
  std::memcpy(&bits, &f, 4);
  char buf[32];
  std::snprintf(buf, sizeof buf, "{\"f32\": \"0x%08" PRIx32 "\"}", bits);
  s += buf;
}

const char* KindText(engine::DateTimeKind kind) {
  switch (kind) {
    case engine::DateTimeKind::Utc:
      return "Utc";
    case engine::DateTimeKind::Local:
      return "Local";
    case engine::DateTimeKind::Unspecified:
      break;
  }
  return "Unspecified";
}

// Declared ahead because Value and Object call each other.
void Object(std::string& s, const ClassInfo& cls, const void* obj, int depth);

// `each` prints element i without indentation or separator, as both are added here. With two
// elements at depth 1, each element starts after four spaces and the closing bracket after two; an
// empty array stays on one line.
template <class Each>
void Array(std::string& s, size_t n, int depth, Each each) {
  if (n == 0) {
    s += "[]";
    return;
  }
  s += "[\n";
  for (size_t i = 0; i < n; ++i) {
    Indent(s, depth + 1);
    each(i);
    s += i + 1 < n ? ",\n" : "\n";
  }
  Indent(s, depth);
  s += ']';
}

void Value(std::string& s, const Member& m, const void* obj, int depth) {
  switch (m.kind) {
    case MemberKind::Int32:
      s += std::to_string(m.In<int32_t>(obj));
      return;
    case MemberKind::Boolean:
      s += m.In<bool>(obj) ? "true" : "false";
      return;
    case MemberKind::Single:
      Float(s, m.In<float>(obj));
      return;
    case MemberKind::String: {
      const Text& t = m.In<Text>(obj);
      if (t) {
        Str(s, *t);
      } else {
        s += "null";
      }
      return;
    }
    case MemberKind::NullableDateTime: {
      const OptionalDateTime& t = m.In<OptionalDateTime>(obj);
      if (!t) {
        s += "null";
        return;
      }
      s += "{\"ticks\": ";
      s += std::to_string(t->Ticks());
      s += ", \"kind\": \"";
      s += KindText(t->Kind());
      s += "\"}";
      return;
    }
    case MemberKind::SingleArray: {
      const FloatArray& a = m.In<FloatArray>(obj);
      if (!a) {
        s += "null";
        return;
      }
      Array(s, a->size(), depth, [&](size_t i) { Float(s, (*a)[i]); });
      return;
    }
    case MemberKind::Object: {
      const void* child = m.type->ops.refGet(m.Slot(obj));
      if (child) {
        Object(s, *m.type, child, depth);
      } else {
        s += "null";
      }
      return;
    }
    case MemberKind::List: {
      const void* slot = m.Slot(obj);
      const ClassOps& ops = m.type->ops;
      if (!ops.listPresent(slot)) {
        s += "null";
        return;
      }
      // Elements are printed at depth + 1, the indentation Array has just written, so that their
      // closing braces line up with the opening ones.
      Array(s, ops.listSize(slot), depth, [&](size_t i) {
        const void* item = ops.listAt(slot, i);
        if (item) {
          Object(s, *m.type, item, depth + 1);
        } else {
          s += "null";
        }
      });
      return;
    }
    case MemberKind::StructArray: {
      const void* slot = m.Slot(obj);
      const ClassOps& ops = m.type->ops;
      if (!ops.arrayPresent(slot)) {
        s += "null";
        return;
      }
      Array(s, ops.arraySize(slot), depth,
            [&](size_t i) { Object(s, *m.type, ops.arrayAt(slot, i), depth + 1); });
      return;
    }
  }
}

void Object(std::string& s, const ClassInfo& cls, const void* obj, int depth) {
  if (depth > kMaxDepth) {
    s += "null";  // unreachable for an acyclic description; keeps a faulty one finite
    return;
  }
  s += "{\n";
  Indent(s, depth + 1);
  s += "\"$type\": ";
  Str(s, cls.name);
  // Each member writes the comma in front of itself, so a class without members still gives valid
  // JSON.
  for (const Member& m : cls.members) {
    s += ",\n";
    Indent(s, depth + 1);
    Str(s, m.name);
    s += ": ";
    Value(s, m, obj, depth + 1);
  }
  s += '\n';
  Indent(s, depth);
  s += '}';
}

// ---- parsing -----------------------------------------------------------------------------

using Json = nlohmann::json;

struct Parser {
  std::string& error;

  // The result is always false, so a caller can record the error and leave in one statement. Paths
  // grow from the root, as in $.a[2].b.
  bool Fail(const std::string& path, const std::string& what) {
    error = path + ": " + what;
    return false;
  }

  bool Int(const Json& j, const std::string& path, int64_t lo, int64_t hi, int64_t& out) {
    // nlohmann::json counts unsigned values as integers too, so the two are split here: a value
    // above the int64_t maximum must be caught before the cast. For an Int32 member, 3000000000
    // passes that test and is then refused by lo and hi. A literal such as 1.0 is a floating-point
    // value and is not accepted.
    if (j.is_number_integer() && !j.is_number_unsigned()) {
      out = j.get<int64_t>();
    } else if (j.is_number_unsigned()) {
      const auto u = j.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return Fail(path, "number out of range");
      out = static_cast<int64_t>(u);
    } else {
      return Fail(path, "expected an integer");
    }
    if (out < lo || out > hi) return Fail(path, "number out of range");
    return true;
  }

  bool Float(const Json& j, const std::string& path, float& out) {
    // The order of the tests matters: indexing a const json by key requires an object that has the
    // key.
    if (!j.is_object() || j.size() != 1 || !j.contains("f32") || !j["f32"].is_string()) {
      return Fail(path, "expected {\"f32\": \"0x........\"}");
    }
    const std::string& text = j["f32"].get_ref<const std::string&>();
    if (text.size() != 10 || text[0] != '0' || text[1] != 'x')
      return Fail(path, "expected 8 hex digits after 0x");
    uint32_t bits = 0;
    for (size_t i = 2; i < 10; ++i) {
      const char c = text[i];
      uint32_t d = 0;
      if (c >= '0' && c <= '9') {
        d = static_cast<uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        d = static_cast<uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        d = static_cast<uint32_t>(c - 'A' + 10);
      } else {
        return Fail(path, "expected 8 hex digits after 0x");
      }
      // Each digit moves the earlier ones up four bits, so eight digits fill the 32 exactly;
      // 3f800000 ends as the bits of 1.0f.
      bits = (bits << 4) | d;
    }
    std::memcpy(&out, &bits, 4);
    return true;
  }

  bool Object(const Json& j, const ClassInfo& cls, void* obj, const std::string& path, int depth) {
    if (depth > kMaxDepth) return Fail(path, "nested too deeply");
    if (!j.is_object()) return Fail(path, "expected an object of " + cls.name);
    auto type = j.find("$type");
    if (type == j.end() || !type->is_string() || type->get_ref<const std::string&>() != cls.name) {
      return Fail(path, "expected \"$type\": \"" + cls.name + "\"");
    }
    // Unknown names are refused before any member is stored, and the second loop refuses missing
    // ones, so the text must have exactly the described members. Their order in the text does not
    // matter, as values are stored in schema order.
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "$type") continue;
      bool known = false;
      for (const Member& m : cls.members)
        known = known || m.name == it.key();
      if (!known) return Fail(path, "unknown member \"" + it.key() + "\" of " + cls.name);
    }
    for (const Member& m : cls.members) {
      auto it = j.find(m.name);
      const std::string at = path + "." + m.name;
      if (it == j.end()) return Fail(path, "missing member \"" + m.name + "\" of " + cls.name);
      if (!Value(*it, m, obj, at, depth)) return false;
    }
    return true;
  }

  bool Value(const Json& j, const Member& m, void* obj, const std::string& path, int depth) {
    void* slot = m.Slot(obj);
    switch (m.kind) {
      case MemberKind::Int32: {
        int64_t v = 0;
        if (!Int(j, path, INT32_MIN, INT32_MAX, v)) return false;
        *static_cast<int32_t*>(slot) = static_cast<int32_t>(v);
        return true;
      }
      case MemberKind::Boolean:
        if (!j.is_boolean()) return Fail(path, "expected true or false");
        *static_cast<bool*>(slot) = j.get<bool>();
        return true;
      case MemberKind::Single:
        return Float(j, path, *static_cast<float*>(slot));
      case MemberKind::String: {
        auto& text = *static_cast<Text*>(slot);
        if (j.is_null()) {
          text.reset();
          return true;
        }
        if (!j.is_string()) return Fail(path, "expected a string or null");
        text = j.get<std::string>();
        return true;
      }
      case MemberKind::NullableDateTime: {
        auto& time = *static_cast<OptionalDateTime*>(slot);
        if (j.is_null()) {
          time.reset();
          return true;
        }
        if (!j.is_object() || j.size() != 2 || !j.contains("ticks") || !j.contains("kind") ||
            !j["kind"].is_string()) {
          return Fail(path, "expected null or {\"ticks\": N, \"kind\": K}");
        }
        int64_t ticks = 0;
        // Negative ticks and ticks beyond MaxTicks are refused before a DateTime is built from
        // them.
        if (!Int(j["ticks"], path + ".ticks", 0, engine::DateTime::MaxTicks, ticks)) return false;
        const std::string& kind = j["kind"].get_ref<const std::string&>();
        engine::DateTimeKind k;
        if (kind == "Utc") {
          k = engine::DateTimeKind::Utc;
        } else if (kind == "Local") {
          k = engine::DateTimeKind::Local;
        } else if (kind == "Unspecified") {
          k = engine::DateTimeKind::Unspecified;
        } else {
          return Fail(path + ".kind", "expected Utc, Local or Unspecified");
        }
        time = engine::DateTime(ticks, k);
        return true;
      }
      case MemberKind::SingleArray: {
        auto& array = *static_cast<FloatArray*>(slot);
        if (j.is_null()) {
          array.reset();
          return true;
        }
        if (!j.is_array()) return Fail(path, "expected an array or null");
        array.emplace(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
          if (!Float(j[i], path + "[" + std::to_string(i) + "]", (*array)[i])) return false;
        }
        return true;
      }
      case MemberKind::Object:
        if (j.is_null()) {
          m.type->ops.refClear(slot);
          return true;
        }
        // refMake returns the child object, which the nested call then fills.
        return Object(j, *m.type, m.type->ops.refMake(slot), path, depth + 1);
      case MemberKind::List: {
        const ClassOps& ops = m.type->ops;
        if (j.is_null()) {
          ops.listSetNull(slot);
          return true;
        }
        if (!j.is_array()) return Fail(path, "expected an array or null");
        // INT32_MAX / 2 is 1073741823, so the doubling below ends at 1073741824 at the latest and
        // cannot overflow int32_t.
        if (j.size() > static_cast<size_t>(INT32_MAX / 2)) return Fail(path, "too many elements");
        // As if each element had been added in turn: capacity 0, 4, 8, 16 ...
        const auto n = static_cast<int32_t>(j.size());
        int32_t capacity = 0;
        while (capacity < n)
          capacity = capacity == 0 ? 4 : capacity * 2;
        // Five elements give capacity 8 and change count 5; an empty list gives 0 and 0.
        ops.listRestore(slot, capacity, n, j.size());
        for (size_t i = 0; i < j.size(); ++i) {
          const std::string at = path + "[" + std::to_string(i) + "]";
          if (j[i].is_null()) {
            ops.listAppend(slot, true);
          } else if (!Object(j[i], *m.type, ops.listAppend(slot, false), at, depth + 1)) {
            return false;
          }
        }
        return true;
      }
      case MemberKind::StructArray: {
        const ClassOps& ops = m.type->ops;
        if (j.is_null()) {
          ops.arraySetNull(slot);
          return true;
        }
        if (!j.is_array()) return Fail(path, "expected an array or null");
        ops.arrayResize(slot, j.size());
        for (size_t i = 0; i < j.size(); ++i) {
          // A struct element cannot be null, since Object refuses anything but a JSON object.
          if (!Object(j[i], *m.type, ops.arrayAt(slot, i), path + "[" + std::to_string(i) + "]", depth + 1))
            return false;
        }
        return true;
      }
    }
    return Fail(path, "unknown member kind");
  }
};

}  // namespace

std::string ToCanonicalJson(const ClassInfo& type, const void* object) {
  std::string s;
  s.reserve(1024);
  Object(s, type, object, 0);
  s += '\n';
  return s;
}

bool FromCanonicalJson(std::string_view text, const Schema& schema, AnyObject& out, std::string& error) {
  // Emptied first and assigned only at the very end, so a failure at any point leaves `out` empty.
  // The partly filled object stays in `made`.
  out.Reset();
  // The last argument turns exceptions off: broken text comes back as a discarded value, tested
  // next.
  Json j = Json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) {
    error = "not valid JSON (or not UTF-8)";
    return false;
  }
  if (!j.is_object() || !j.contains("$type") || !j["$type"].is_string()) {
    error = "$: expected a record object with \"$type\"";
    return false;
  }
  const ClassInfo* cls = schema.Find(j["$type"].get_ref<const std::string&>());
  // A struct is no valid root, so it gets the same answer as an unknown name.
  if (!cls || cls->isStruct) {
    error = "$: unknown record class \"" + j["$type"].get<std::string>() + "\"";
    return false;
  }
  AnyObject made(cls, cls->ops.create());
  Parser parser{error};
  if (!parser.Object(j, *cls, made.get(), "$", 0)) return false;
  out = std::move(made);
  return true;
}

}  // namespace engine::nrbf
