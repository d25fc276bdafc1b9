/*
 * Turns a folder of JSON files into a ContentSet, tests it by building it in throwaway worlds, and
 * copies it into a live one. ContentReader works on ordered drafts, so that template instances can
 * be patched by component key and child path, and then converts the finished drafts to
 * TemplateNodes. LoadContent must come first; CheckContent builds its result, and InstallContent
 * relies on what was tested during loading. A failure travels back as false with the first message
 * found.
 */
#include "platform/content/content.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "platform/ads/ad_service.h"
#include "platform/audio/audio.h"
#include "platform/data_dir.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/purchases/purchase_service.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "platform/world.h"

namespace engine {

namespace fs = std::filesystem;
using ojson = nlohmann::ordered_json;

namespace {

// A content file is a few hundred kilobytes at most; the limit only keeps a wrong path from
// reading something huge.
constexpr size_t kMaxContentFileBytes = size_t{64} << 20;

// Layers the engine names itself; content adds its own from 6 up (or any free number).
const std::vector<std::pair<int, const char*>> kBuiltInLayers = {
    {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}};

// ReadSettings refuses a file with a section outside this set, so a misspelt section is reported
// rather than ignored. A new section has to be entered here before content can use it.
const std::set<std::string> kSettingsSections = {
    "scenes",  "layers", "sortingLayers", "sortingLayersOverCanvases",
    "physics", "screen", "ads",           "purchases"};

// Designers write files with keys in a meaningful order (components wake in that order), so the
// files are read keeping it; the template nodes carry plain JSON for the field readers.
json ToJson(const ojson& v) {
  // Recurses through objects and arrays. The result is plain json, whose objects sort their keys,
  // so the written order is lost from here on; whatever depends on order, such as the list of
  // components, must be taken from the ordered value first.
  switch (v.type()) {
    case ojson::value_t::object: {
      json o = json::object();
      for (auto it = v.begin(); it != v.end(); ++it)
        o[it.key()] = ToJson(it.value());
      return o;
    }
    case ojson::value_t::array: {
      json a = json::array();
      for (const auto& e : v)
        a.push_back(ToJson(e));
      return a;
    }
    case ojson::value_t::string:
      return v.get<std::string>();
    case ojson::value_t::boolean:
      return v.get<bool>();
    case ojson::value_t::number_integer:
      return v.get<int64_t>();
    // Kept apart from signed integers because a value above the int64_t maximum would change if it
    // were read as int64_t.
    case ojson::value_t::number_unsigned:
      return v.get<uint64_t>();
    case ojson::value_t::number_float:
      return v.get<double>();
    default:
      return nullptr;
  }
}

std::string JoinPath(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "/" + name;
}

// A component as it is being assembled: the key it has in its object ("AudioSource#music"), so
// template instances can patch it by the same key.
struct DraftComponent {
  // A patch is matched by the key as written, suffix included; type is the part before '#'. Two
  // components of one type can thus live on an object as long as their keys differ.
  std::string key;
  std::string type;
  ojson fields = ojson::object();
  bool enabled = true;
};

// An object as it is being assembled: everything a template node says of the object itself is in
// `object` (whose own components and children stay empty), its components are kept by key and
// its children as drafts until the tree is complete.
struct Draft {
  TemplateNode object;
  std::vector<DraftComponent> components;
  std::vector<Draft> children;
};

TemplateNode ToNode(const Draft& d) {
  TemplateNode n = d.object;
  for (const DraftComponent& c : d.components) {
    ComponentSpec described;
    described.type = c.type;
    described.fields = ToJson(c.fields);
    described.enabled = c.enabled;
    n.components.push_back(std::move(described));
  }
  for (const Draft& child : d.children)
    n.children.push_back(ToNode(child));
  return n;
}

// Walks one name at a time from the root: "Panel/Button" finds the child Panel, then Button among
// Panel's children. When siblings share a name the first one wins, and a missing step gives null.
// Empty parts are skipped. The pointer leads into a children vector, so it goes stale if that
// vector grows.
Draft* FindDescendant(Draft& root, const std::string& path) {
  Draft* current = &root;
  std::stringstream parts(path);
  std::string part;
  while (std::getline(parts, part, '/')) {
    if (part.empty()) continue;
    Draft* next = nullptr;
    for (Draft& child : current->children) {
      if (child.object.name == part) {
        next = &child;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
  }
  return current;
}

// Lets library entries be read without a world. No object resolves, no template is known and
// deferred work is dropped, so an entry type must be readable from its own values alone.
class NoObjects final : public FieldContext {
 public:
  GameObject* ResolveObject(const std::string&) override { return nullptr; }
  bool HasTemplate(const std::string&) override { return false; }
  void Defer(std::function<void()>) override {}
};

template <class Entry>
bool ReadEntry(const json& value, Entry& out, std::string& why) {
  NoObjects ctx;
  if (Codec<Entry>::Read(value, out, ctx)) return true;
  why = ctx.error;
  return false;
}

// The libraries of named things content refers to by name: the file, its one key, the field
// type that names an entry, and how an entry reads.
struct LibraryKind {
  const char* file;
  const char* key;
  const char* fieldType;
  const char* noun;
  json ContentSet::*slot;
  bool (*check)(const json& value, std::string& why);
};
// Each check first reads the entry and, if that worked, asks the library whether its values make
// sense; the && keeps CheckEntry from seeing a half-read entry. The third string must match the
// type that component fields report, or the names in those fields go unchecked.
const LibraryKind kLibraries[] = {
    {"sprites.json", "sprites", "sprite", "sprite", &ContentSet::sprites,
     [](const json& v, std::string& why) {
       SpriteInfo info;
       return ReadEntry(v, info, why) && SpriteLibrary::CheckEntry(info, why);
     }},
    {"audio.json", "clips", "clip", "clip", &ContentSet::audio,
     [](const json& v, std::string& why) {
       AudioClipInfo info;
       return ReadEntry(v, info, why) && AudioLibrary::CheckEntry(info, why);
     }},
};

// Reads the folder through a single call of Run(). The instance gathers the first error, the scene
// files named by the settings, and the raw and expanded templates, so it serves one load and is
// then discarded. The reading methods return false on failure and their callers stop there.
class ContentReader {
 public:
  ContentReader(const fs::path& root, ContentSet& out) : root_(root), out_(out) {}

  bool Run() {
    if (!fs::is_directory(root_)) return Fail("content folder \"" + root_.string() + "\" not found");
    out_.root = root_;
    // The order matters: templates and scenes look layer names up in what ReadSettings stored,
    // scenes also need its file list, and expansion waits until all template files are read, so
    // that a template may use one defined in a later file.
    return ReadSettings() && ReadTemplateFiles() && ExpandTemplates() && ReadScenes() && ReadLibraries();
  }
  const std::string& error() const { return error_; }

 private:
  bool Fail(const std::string& message) {
    // The first message wins, so a later failure on the way out cannot replace the precise cause.
    if (error_.empty()) error_ = message;
    return false;
  }
  bool FailAt(const std::string& source, const std::string& path, const std::string& message) {
    return Fail(source + ": object \"" + path + "\": " + message);
  }
  // The same shape as the messages of the world's own field readers.
  bool FailField(const std::string& source, const std::string& path, const std::string& field,
                 const std::string& message) {
    return Fail(source + ": object \"" + path + "\", " + field + ": " + message);
  }

  bool ReadFile(const std::string& relative, ojson& out) {
    std::vector<uint8_t> bytes;
    std::string problem;
    const std::string path = (root_ / relative).string();
    if (!ReadFileBytes(path, kMaxContentFileBytes, bytes, problem)) {
      // Named as every content message names its file.
      if (const size_t at = problem.find(path); at != std::string::npos)
        problem.replace(at, path.size(), relative);
      return Fail(problem);
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // A key written twice in one object would silently keep only one of the two values.
    std::vector<std::set<std::string>> keys;
    std::string duplicate;
    // keys holds one set for each object that is open at the moment, so equal keys clash within
    // the same braces only: {"a": {"x": 1}, "x": 2} passes, {"x": 1, "x": 2} does not. The
    // callback returns true throughout, which keeps the values, and the first repeat is reported
    // after parsing.
    const ojson::parser_callback_t watch = [&](int, ojson::parse_event_t event, ojson& parsed) {
      if (event == ojson::parse_event_t::object_start) keys.emplace_back();
      if (event == ojson::parse_event_t::object_end && !keys.empty()) keys.pop_back();
      if (event == ojson::parse_event_t::key && !keys.empty() &&
          !keys.back().insert(parsed.get<std::string>()).second && duplicate.empty()) {
        duplicate = parsed.get<std::string>();
      }
      return true;
    };
    // The JSON library reports syntax faults by exception; they stop here, at the file.
    try {
      out = ojson::parse(text, watch);
    } catch (const ojson::parse_error& e) {
      std::string what = e.what();
      if (const size_t end = what.find("] ");
          what.rfind("[json.exception", 0) == 0 && end != std::string::npos) {
        what = what.substr(end + 2);
      }
      return Fail(relative + ": " + what);
    }
    if (!duplicate.empty()) return Fail(relative + ": \"" + duplicate + "\" is written twice in one object");
    if (!out.is_object()) return Fail(relative + ": expected an object at the top of the file");
    return true;
  }

  // settings.json ---------------------------------------------------------------------------------
  bool ReadSettings() {
    ojson s;
    if (!ReadFile("settings.json", s)) return false;
    for (auto it = s.begin(); it != s.end(); ++it) {
      if (!kSettingsSections.count(it.key())) {
        std::string known;
        for (const auto& k : kSettingsSections)
          known += (known.empty() ? "" : ", ") + k;
        return Fail("settings.json: unknown section \"" + it.key() + "\" (known: " + known + ")");
      }
    }
    for (const auto& [number, name] : kBuiltInLayers)
      out_.layerNames[static_cast<size_t>(number)] = name;
    if (s.contains("layers")) {
      const ojson& layers = s["layers"];
      if (!layers.is_object())
        return Fail("settings.json: layers: expected an object of layer names to numbers");
      for (auto it = layers.begin(); it != layers.end(); ++it) {
        if (!it.value().is_number_integer() || it.value().get<int>() < 0 || it.value().get<int>() > 31) {
          return Fail("settings.json: layers." + it.key() + ": expected a layer number from 0 to 31");
        }
        const auto number = static_cast<size_t>(it.value().get<int>());
        std::string& slot = out_.layerNames[number];
        // Giving a layer the name it has already is allowed, a different name is not: "UI": 5
        // passes, while "Boats": 5 fails because the built-in "UI" holds that number.
        if (!slot.empty() && slot != it.key()) {
          return Fail("settings.json: layers." + it.key() + ": layer " + std::to_string(number) +
                      " is already \"" + slot + "\"");
        }
        slot = it.key();
      }
    }
    if (s.contains("sortingLayers")) {
      const ojson& sorting = s["sortingLayers"];
      if (!sorting.is_array()) return Fail("settings.json: sortingLayers: expected a list of names");
      for (const auto& e : sorting) {
        if (!e.is_string()) return Fail("settings.json: sortingLayers: expected a list of names");
        out_.sortingLayers.push_back(e.get<std::string>());
      }
    }
    if (s.contains("sortingLayersOverCanvases")) {
      const ojson& over = s["sortingLayersOverCanvases"];
      if (!over.is_array()) return Fail("settings.json: sortingLayersOverCanvases: expected a list of names");
      for (const auto& e : over) {
        // sortingLayers is read before this section, whatever their order in the file, because
        // each name here has to be found in that list.
        if (!e.is_string() || std::find(out_.sortingLayers.begin(), out_.sortingLayers.end(),
                                        e.get<std::string>()) == out_.sortingLayers.end()) {
          return Fail("settings.json: sortingLayersOverCanvases: expected names from sortingLayers");
        }
        out_.sortingLayersOverCanvases.push_back(e.get<std::string>());
      }
    }
    if (s.contains("physics")) {
      const ojson& physics = s["physics"];
      if (!physics.is_object()) return Fail("settings.json: physics: expected an object");
      if (physics.contains("fixedTimestep") &&
          (!physics["fixedTimestep"].is_number() || physics["fixedTimestep"].get<double>() <= 0)) {
        return Fail("settings.json: physics.fixedTimestep: expected a positive number of seconds");
      }
    }
    if (s.contains("screen")) {
      const ojson& screen = s["screen"];
      for (const char* key : {"width", "height"}) {
        // A screen section must hold both sizes. The tests run from left to right: the key has to
        // exist before screen[key] reads it, because operator[] on a const json object does not
        // allow a missing key. InstallContent counts on this when it reads both sizes without
        // asking.
        if (!screen.is_object() || !screen.contains(key) || !screen[key].is_number_integer() ||
            screen[key].get<int>() <= 0) {
          return Fail(std::string("settings.json: screen.") + key +
                      ": expected a positive whole number of pixels");
        }
      }
    }
    if (s.contains("ads")) {
      // The parsed settings are thrown away; reading them here serves to report a bad section at
      // load time. The section itself stays in out_.settings. The purchases below are handled in
      // the same way.
      AdSettings ads;
      std::string why;
      if (!AdSettings::Read(ToJson(s["ads"]), ads, why)) return Fail("settings.json: " + why);
    }
    if (s.contains("purchases")) {
      PurchaseSettings purchases;
      std::string why;
      if (!PurchaseSettings::Read(ToJson(s["purchases"]), purchases, why))
        return Fail("settings.json: " + why);
    }
    if (!s.contains("scenes") || !s["scenes"].is_array()) {
      return Fail("settings.json: scenes: expected the list of scene files in build order");
    }
    for (const auto& e : s["scenes"]) {
      if (!e.is_string()) return Fail("settings.json: scenes: expected file names");
      sceneFiles_.push_back(e.get<std::string>());
    }
    out_.settings = ToJson(s);
    return true;
  }

  // Templates ----------------------------------------------------------------------------------------
  struct RawTemplate {
    ojson body;
    std::string source;
  };

  bool ReadTemplateFiles() {
    const fs::path folder = root_ / "templates";
    if (!fs::exists(folder)) return true;
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.is_regular_file() && entry.path().extension() == ".json") {
        files.push_back(fs::relative(entry.path(), root_).generic_string());
      }
    }
    // The order in which a directory is listed is unspecified. Sorting fixes the order of
    // expansion and which of two files defining the same template is named as the second, so the
    // same content gives the same message on every run.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
      ojson doc;
      if (!ReadFile(file, doc)) return false;
      for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != "templates")
          return Fail(file + ": unknown key \"" + it.key() + "\" (expected \"templates\")");
      }
      if (!doc.contains("templates") || !doc["templates"].is_object()) {
        return Fail(file + ": templates: expected an object of template names to objects");
      }
      for (auto it = doc["templates"].begin(); it != doc["templates"].end(); ++it) {
        if (it.key().empty()) return Fail(file + ": a template without a name");
        if (auto found = raw_.find(it.key()); found != raw_.end()) {
          return Fail(file + ": template \"" + it.key() + "\" is already defined in " + found->second.source);
        }
        raw_[it.key()] = RawTemplate{it.value(), file};
        order_.push_back(it.key());
      }
    }
    return true;
  }

  bool ExpandTemplates() {
    for (const std::string& name : order_) {
      Draft draft;
      if (!ExpandTemplate(name, raw_[name].source, name, draft)) return false;
      out_.templates[name] = std::make_shared<const TemplateNode>(ToNode(draft));
    }
    return true;
  }

  // A copy of a template's expanded tree; `usedBy` names where it was asked for, for messages.
  bool ExpandTemplate(const std::string& name, const std::string& source, const std::string& usedBy,
                      Draft& out) {
    // A finished template is copied out rather than shared, because the caller goes on to patch
    // its copy and the next instance must start from the unpatched tree.
    if (auto done = expanded_.find(name); done != expanded_.end()) {
      out = done->second;
      return true;
    }
    auto raw = raw_.find(name);
    if (raw == raw_.end()) return FailAt(source, usedBy, "unknown template \"" + name + "\"");
    // A name still in expanding_ is being built further up the call chain. If A has a child made
    // from B and B has one made from A, the second request for A stops here; without the test the
    // recursion would not end.
    if (expanding_.count(name)) return FailAt(source, usedBy, "template \"" + name + "\" contains itself");
    expanding_.insert(name);
    // The object's default name is the last part of the template's name: "ui/Button" gives
    // "Button", and a name without a slash is used whole.
    const size_t slash = name.rfind('/');
    const std::string defaultName = slash == std::string::npos ? name : name.substr(slash + 1);
    Draft draft;
    const bool ok = ReadObject(raw->second.body, raw->second.source, "", defaultName, draft);
    expanding_.erase(name);
    if (!ok) return false;
    expanded_[name] = draft;
    out = std::move(draft);
    return true;
  }

  // Objects ---------------------------------------------------------------------------------------
  // A new object, or an instance of a template patched by the keys beside "template".
  bool ReadObject(const ojson& v, const std::string& source, const std::string& parentPath,
                  const std::string& defaultName, Draft& out) {
    if (!v.is_object())
      return FailAt(source, JoinPath(parentPath, "?"), "expected an object, found " + v.dump());
    // A "name" key wins, then the default passed in. Children and scene roots pass an empty
    // default, so an instance without a name takes its template's, and a new object without one is
    // an error. A template's own body gets its default from ExpandTemplate.
    std::string name = defaultName;
    if (v.contains("name")) {
      if (!v["name"].is_string() || v["name"].get<std::string>().empty()) {
        return FailAt(source, JoinPath(parentPath, "?"), "name: expected a non-empty string");
      }
      name = v["name"].get<std::string>();
    }
    if (v.contains("template")) {
      if (!v["template"].is_string())
        return FailAt(source, JoinPath(parentPath, name), "template: expected a name");
      const std::string templateName = v["template"].get<std::string>();
      if (!ExpandTemplate(templateName, source, JoinPath(parentPath, name.empty() ? templateName : name),
                          out)) {
        return false;
      }
      if (name.empty()) name = out.object.name;
      out.object.name = name;
      // The keys beside "template" go over the expanded copy, so whatever they leave out keeps the
      // template's value. Passing true is what permits "overrides".
      return Patch(v, source, parentPath, true, out);
    }
    if (name.empty()) return FailAt(source, JoinPath(parentPath, "?"), "an object needs a \"name\"");
    out = Draft{};
    out.object.name = name;
    out.object.source = source;
    return Patch(v, source, parentPath, false, out);
  }

  // A single number fills all three axes where the caller allows it, so scale 2 becomes (2, 2, 2).
  // Two numbers take z from fill: a position of [3, 4] over (1, 2, 7) gives (3, 4, 7), while a
  // scale of [2, 3] gets z 1. On false, out is unchanged and the caller writes the message.
  bool ReadVector(const ojson& v, bool allowScalar, Vector3 fill, Vector3& out) {
    if (allowScalar && v.is_number()) {
      const auto s = v.get<float>();
      out = {s, s, s};
      return true;
    }
    if (!v.is_array() || v.size() < 2 || v.size() > 3) return false;
    for (const auto& e : v) {
      if (!e.is_number()) return false;
    }
    out = {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : fill.z};
    return true;
  }

  // Applies the keys of `v` to `node`: the whole object for a new one, the changes for an instance.
  bool Patch(const ojson& v, const std::string& source, const std::string& parentPath, bool instance,
             Draft& draft) {
    TemplateNode& node = draft.object;
    const std::string path = JoinPath(parentPath, node.name);
    const ojson* overrides = nullptr;
    for (auto it = v.begin(); it != v.end(); ++it) {
      const std::string& key = it.key();
      const ojson& value = it.value();
      if (key == "name" || key == "template") continue;
      if (key == "active") {
        if (!value.is_boolean()) return FailAt(source, path, "active: expected true or false");
        node.active = value.get<bool>();
      } else if (key == "tag") {
        if (!value.is_string()) return FailAt(source, path, "tag: expected a string");
        node.tag = value.get<std::string>();
      } else if (key == "layer") {
        if (value.is_number_integer() && value.get<int>() >= 0 && value.get<int>() <= 31) {
          node.layer = value.get<int>();
        } else if (value.is_string()) {
          auto& names = out_.layerNames;
          auto found = std::find(names.begin(), names.end(), value.get<std::string>());
          // Layers without a name hold an empty string, so a search for "" could find one of
          // those; the empty name is refused for that reason.
          if (value.get<std::string>().empty() || found == names.end()) {
            return FailAt(source, path,
                          "layer: unknown layer " + value.dump() + " (settings.json names the layers)");
          }
          node.layer = static_cast<int>(found - names.begin());
        } else {
          return FailAt(source, path, "layer: expected a layer name or a number from 0 to 31");
        }
      } else if (key == "position") {
        if (!ReadVector(value, false, node.position, node.position)) {
          return FailAt(source, path, "position: expected [x, y] or [x, y, z], found " + value.dump());
        }
      } else if (key == "rotation") {
        // The size of a list is tested separately below, because ReadVector would accept two
        // values and leave z at 0.
        Vector3 euler{};
        if (value.is_number()) {
          euler = {0, 0, value.get<float>()};  // a flat object turns about z
        } else if (!value.is_array() || value.size() != 3 || !ReadVector(value, false, {}, euler)) {
          return FailAt(source, path,
                        "rotation: expected degrees about z or [x, y, z] degrees, found " + value.dump());
        }
        node.rotation = Quaternion::Euler(euler);
      } else if (key == "scale") {
        if (!ReadVector(value, true, Vector3{1, 1, 1}, node.scale)) {
          return FailAt(source, path, "scale: expected a number, [x, y] or [x, y, z], found " + value.dump());
        }
      } else if (key == "components") {
        if (!value.is_object())
          return FailAt(source, path, "components: expected an object of component types");
        if (!PatchComponents(value, source, path, draft)) return false;
      } else if (key == "children") {
        if (!value.is_array()) return FailAt(source, path, "children: expected a list of objects");
        for (const auto& childValue : value) {
          Draft child;
          if (!ReadObject(childValue, source, path, "", child)) return false;
          // An instance already has its template's children, so these are added after them;
          // changing an inherited child takes "overrides".
          draft.children.push_back(std::move(child));
        }
      } else if (key == "overrides") {
        overrides = &value;  // applied last, so they may change children added beside them
      } else {
        return FailAt(source, path,
                      "unknown key \"" + key +
                          "\" (an object has name, template, active, tag, layer, position, rotation, scale, "
                          "components, children, overrides)");
      }
    }
    if (!overrides) return true;
    const ojson& value = *overrides;
    if (!instance) return FailAt(source, path, "overrides: only an instance of a template has overrides");
    if (!value.is_object())
      return FailAt(source, path, "overrides: expected an object of child paths to changes");
    for (auto o = value.begin(); o != value.end(); ++o) {
      // An empty key would make FindDescendant return the object itself, so it is turned away
      // first. Overrides are applied in written order to the tree as it stands, and a child added
      // by one can be reached by a later one.
      Draft* target = o.key().empty() ? nullptr : FindDescendant(draft, o.key());
      if (!target) return FailAt(source, path, "overrides: no child \"" + o.key() + "\"");
      if (!o.value().is_object())
        return FailAt(source, JoinPath(path, o.key()), "expected an object of changes");
      // Patch passes over "name" and "template" in silence, so without this test such a change
      // would be lost unnoticed.
      for (const char* banned : {"template", "overrides", "name"}) {
        if (o.value().contains(banned)) {
          return FailAt(source, JoinPath(path, o.key()),
                        std::string("an override cannot change \"") + banned + "\"");
        }
      }
      // Patch adds the object's own name to the parent path it is given, so the last part is cut
      // off here. For the key "Panel/Button" in "Shop" the parent is "Shop/Panel" and messages
      // name "Shop/Panel/Button"; for "Button" it is just "Shop".
      const size_t slash = o.key().rfind('/');
      const std::string targetParent =
          slash == std::string::npos ? path : JoinPath(path, o.key().substr(0, slash));
      if (!Patch(o.value(), source, targetParent, false, *target)) return false;
    }
    return true;
  }

  bool PatchComponents(const ojson& components, const std::string& source, const std::string& path,
                       Draft& node) {
    for (auto it = components.begin(); it != components.end(); ++it) {
      const std::string& key = it.key();
      // "AudioSource#music" gives the type "AudioSource". Without a '#' find returns npos and
      // substr keeps the whole key.
      const std::string type = key.substr(0, key.find('#'));
      const TypeInfo* info = TypeRegistry::Global().Find(type);
      if (!info) return FailAt(source, path, "unknown component \"" + type + "\"");
      if (!info->create) return FailAt(source, path, "component \"" + type + "\" cannot be created");
      if (!it.value().is_object()) return FailField(source, path, type, "expected an object of field values");
      DraftComponent* target = nullptr;
      // Compares the full key, so "AudioSource#music" patches that one component and leaves a
      // plain "AudioSource" alone. A key not found adds a component at the end, which keeps the
      // written order.
      for (DraftComponent& c : node.components) {
        if (c.key == key) target = &c;
      }
      if (!target) {
        node.components.push_back(DraftComponent{key, type, ojson::object(), true});
        // Taken after the push, since growing the vector can move its elements.
        target = &node.components.back();
      }
      for (auto f = it.value().begin(); f != it.value().end(); ++f) {
        // "enabled" is kept in the draft itself and not among the type's fields, so it is handled
        // before FindField is asked.
        if (f.key() == "enabled") {
          if (!f.value().is_boolean())
            return FailField(source, path, type + ".enabled", "expected true or false");
          target->enabled = f.value().get<bool>();
          continue;
        }
        const FieldInfo* field = info->FindField(f.key());
        if (!field) return FailField(source, path, type + "." + f.key(), "unknown field");
        if (field->readOnly) return FailField(source, path, type + "." + f.key(), "read-only");
        // Replaces this one field and keeps the rest: a template with volume 1 and loop true,
        // patched with volume 0.5, ends up with 0.5 and true. A list is replaced as a whole. Up to
        // here the field's name has been checked, not its value.
        target->fields[f.key()] = f.value();
      }
      // A fault found later in this component's values is this file's.
      node.object.source = source;
    }
    return true;
  }

  // Scenes ------------------------------------------------------------------------------------------
  bool ReadScenes() {
    std::set<std::string> names;
    for (size_t index = 0; index < sceneFiles_.size(); ++index) {
      const std::string& file = sceneFiles_[index];
      ojson doc;
      if (!ReadFile(file, doc)) return false;
      SceneAsset scene;
      // FindScene uses the build index as a position in out_.scenes. That holds because scenes are
      // pushed in the order of the file list and the first failure ends the load, so none is
      // skipped.
      scene.buildIndex = static_cast<int>(index);
      scene.source = file;
      scene.name = fs::path(file).stem().string();
      for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != "name" && it.key() != "objects" && it.key() != "include") {
          return Fail(file + ": unknown key \"" + it.key() + "\" (a scene has name, objects, include)");
        }
      }
      if (doc.contains("name")) {
        if (!doc["name"].is_string() || doc["name"].get<std::string>().empty()) {
          return Fail(file + ": name: expected a non-empty string");
        }
        scene.name = doc["name"].get<std::string>();
      }
      if (!names.insert(scene.name).second)
        return Fail(file + ": a second scene named \"" + scene.name + "\"");
      // The scene's own objects come first, then those of each included file in listed order.
      // Included objects carry their own file as source, so that a fault is named where it was
      // written. An included file cannot include others, as "objects" is its one allowed key.
      if (!ReadRoots(doc, file, scene)) return false;
      if (doc.contains("include")) {
        if (!doc["include"].is_array()) return Fail(file + ": include: expected a list of files");
        for (const auto& e : doc["include"]) {
          if (!e.is_string()) return Fail(file + ": include: expected a list of files");
          const std::string part = e.get<std::string>();
          ojson partDoc;
          if (!ReadFile(part, partDoc)) return false;
          for (auto it = partDoc.begin(); it != partDoc.end(); ++it) {
            if (it.key() != "objects")
              return Fail(part + ": unknown key \"" + it.key() + "\" (expected \"objects\")");
          }
          if (!ReadRoots(partDoc, part, scene)) return false;
        }
      }
      out_.scenes.push_back(std::move(scene));
    }
    return true;
  }

  bool ReadRoots(const ojson& doc, const std::string& file, SceneAsset& scene) {
    if (!doc.contains("objects")) return true;
    if (!doc["objects"].is_array()) return Fail(file + ": objects: expected a list of objects");
    for (const auto& v : doc["objects"]) {
      Draft draft;
      if (!ReadObject(v, file, "", "", draft)) return false;
      scene.roots.push_back(ToNode(draft));
    }
    return true;
  }

  // sprites.json: {"sprites": {"gold": {"file": "images/ui.png", "x": 0, "y": 0, "pixelWidth": 64, ...}}}
  // audio.json:   {"clips": {"splash": {"file": "audio/splash.ogg", "length": 1.2}}}
  bool ReadLibraries() {
    for (const LibraryKind& kind : kLibraries) {
      // Both files are optional. A skipped one leaves its slot as it was, and CheckLibraryNames
      // passes over a kind whose slot is null.
      if (!fs::exists(root_ / kind.file)) continue;
      ojson doc;
      if (!ReadFile(kind.file, doc)) return false;
      const std::string file = kind.file;
      for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != kind.key) {
          return Fail(file + ": unknown key \"" + it.key() + "\" (expected \"" + kind.key + "\")");
        }
      }
      if (!doc.contains(kind.key) || !doc[kind.key].is_object()) {
        return Fail(file + ": " + kind.key + ": expected an object of names to entries");
      }
      for (auto it = doc[kind.key].begin(); it != doc[kind.key].end(); ++it) {
        std::string why;
        if (!kind.check(ToJson(it.value()), why)) {
          return Fail(file + ": " + kind.noun + " \"" + it.key() + "\": " + why);
        }
      }
      // The whole document is kept, top key included, so readers go through that key to reach the
      // entries.
      out_.*kind.slot = ToJson(doc);
    }
    return true;
  }

  fs::path root_;
  ContentSet& out_;
  std::string error_;
  std::vector<std::string> sceneFiles_;
  std::map<std::string, RawTemplate> raw_;
  std::vector<std::string> order_;
  std::map<std::string, Draft> expanded_;
  // Templates whose expansion is under way; a name is taken out again whether or not it succeeded.
  std::set<std::string> expanding_;
};

// The scene's objects with their components but none of their values: enough for a template's
// references into the scene to resolve while the templates are checked on their own. Parts are
// left empty too: the scene's own check finds them.
TemplateNode Skeleton(const TemplateNode& node) {
  TemplateNode s = node;
  s.skeleton = true;
  for (ComponentSpec& c : s.components)
    c.fields = json::object();
  // The copy brought the full children with it, values and all, so they are cleared and rebuilt as
  // skeletons.
  s.children.clear();
  for (const TemplateNode& child : node.children)
    s.children.push_back(Skeleton(child));
  return s;
}

// Names of sprites and clips in component fields must be in their library (when the folder has
// one): a misspelt name would otherwise only show as a placeholder or play as silence.
bool CheckLibraryNames(const TemplateNode& node, const std::string& parentPath, const ContentSet& content,
                       std::string& error) {
  const std::string path = JoinPath(parentPath, node.name);
  for (const ComponentSpec& described : node.components) {
    const TypeInfo* info = TypeRegistry::Global().Find(described.type);
    if (!info) continue;
    for (auto it = described.fields.begin(); it != described.fields.end(); ++it) {
      const FieldInfo* field = info->FindField(it.key());
      if (!field) continue;
      for (const LibraryKind& kind : kLibraries) {
        const json& library = content.*kind.slot;
        if (library.is_null()) continue;
        if (field->type != kind.fieldType && field->type != std::string("list of ") + kind.fieldType)
          continue;
        // A single value is wrapped in a list of one so that the loop below serves both forms.
        const json names = it.value().is_array() ? it.value() : json::array({it.value()});
        for (const json& name : names) {
          if (!name.is_string() || name.get<std::string>().empty()) continue;
          if (library[kind.key].contains(name.get<std::string>())) continue;
          // The source is the file that last patched this object's components, so a name misspelt
          // in an instance is reported there and not in the template.
          error = node.source + ": object \"" + path + "\", " + described.type + "." + it.key() +
                  ": unknown " + kind.noun + " " + name.dump() + " (not in " + kind.file + ")";
          return false;
        }
      }
    }
  }
  for (const TemplateNode& child : node.children) {
    if (!CheckLibraryNames(child, path, content, error)) return false;
  }
  return true;
}

void PrepareScratch(World& scratch, const ContentSet& content, AssetUsage* assets = nullptr) {
  scratch.MakeCurrent();
  // The caller owns the usage record. The empty deleter keeps the world's shared_ptr from freeing
  // it, so the record has to outlive the scratch world.
  if (assets) scratch.Set<AssetUsage>(std::shared_ptr<AssetUsage>(assets, [](AssetUsage*) {}));
  scratch.layerNames = content.layerNames;
  for (const auto& [name, node] : content.templates)
    scratch.AddTemplate(name, node);
}

// A library file's entries, already checked when the content was read, into the world's library.
template <class Info, class Library>
void AddLibraryEntries(World& world, const json& doc, const char* key) {
  // A library that had no file is null here, and the world's own library is then left as it is.
  if (!doc.is_object()) return;
  auto& library = world.Get<Library>();
  for (auto it = doc[key].begin(); it != doc[key].end(); ++it) {
    Info info;
    std::string why;
    // The result is ignored because ReadLibraries put every entry through the same reading and
    // would have failed the load.
    ReadEntry(it.value(), info, why);
    info.name = it.key();
    library.Add(std::move(info));
  }
}

}  // namespace

// Gives null for an index outside the list. Negative ones are tested before the cast, which would
// turn -1 into a huge position. The pointer leads into scenes and is good until that vector
// changes.
const SceneAsset* ContentSet::FindScene(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes.size())) return nullptr;
  return &scenes[static_cast<size_t>(buildIndex)];
}

const SceneAsset* ContentSet::FindScene(const std::string& name) const {
  for (const SceneAsset& s : scenes) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

// Give it an empty set: scenes and sorting layers are appended, and old scenes would shift the new
// ones away from their build index. After a failure out keeps whatever was read before the fault,
// so use it on true alone.
bool LoadContent(const fs::path& root, ContentSet& out, std::string& error) {
  ContentReader reader(root, out);
  if (reader.Run()) return true;
  error = reader.error();
  return false;
}

// Works in three passes and stops at the first fault. Templates are checked against copies of the
// scenes without field values, then sprite and clip names are looked up in the libraries, then the
// real scenes are built.
bool CheckContent(const ContentSet& content, std::string& error, AssetUsage* assets) {
  // Templates first, each on its own, so a fault inside a template is named in its own file
  // rather than in the first scene that uses it.
  {
    // The braces end this world before the second one is made, so its objects without values
    // cannot answer a reference in the full scenes.
    World scratch;
    PrepareScratch(scratch, content, assets);
    // All the scenes are built before the first template is checked, so a template may refer to an
    // object in whichever scene holds it.
    for (const SceneAsset& asset : content.scenes) {
      std::vector<TemplateNode> skeleton;
      for (const TemplateNode& root : asset.roots)
        skeleton.push_back(Skeleton(root));
      // Pointers are taken in a second loop, once skeleton has stopped growing; taken during the
      // first they could be left dangling when the vector moves its elements.
      std::vector<const TemplateNode*> roots;
      for (const TemplateNode& node : skeleton)
        roots.push_back(&node);
      Scene* scene = scratch.CreateScene(asset.name, asset.buildIndex);
      if (!scratch.BuildScene(*scene, roots, &error, false)) return false;
    }
    Scene* spare = scratch.CreateScene("Templates");
    scratch.SetActiveScene(spare);
    for (const auto& [name, node] : content.templates) {
      if (!scratch.CheckTemplate(*node, &error)) return false;
    }
  }
  for (const auto& [name, node] : content.templates) {
    if (!CheckLibraryNames(*node, "", content, error)) return false;
  }
  for (const SceneAsset& asset : content.scenes) {
    for (const TemplateNode& root : asset.roots) {
      if (!CheckLibraryNames(root, "", content, error)) return false;
    }
  }
  // Then the scenes with all their values, loaded together as the game loads them.
  World scratch;
  PrepareScratch(scratch, content, assets);
  for (const SceneAsset& asset : content.scenes) {
    std::vector<const TemplateNode*> roots;
    for (const TemplateNode& node : asset.roots)
      roots.push_back(&node);
    Scene* scene = scratch.CreateScene(asset.name, asset.buildIndex);
    if (!scratch.BuildScene(*scene, roots, &error, false)) return false;
  }
  return true;
}

bool LoadAndCheckContent(const fs::path& root, ContentSet& out, std::string& error) {
  // The && skips the check when loading failed, so error keeps the loader's message.
  return LoadContent(root, out, error) && CheckContent(out, error);
}

void InstallContent(World& world, std::shared_ptr<const ContentSet> content) {
  world.layerNames = content->layerNames;
  // With no sortingLayers in the content the world keeps the layers it has, whereas overCanvases
  // is replaced in any case, by an empty list if none are given.
  if (!content->sortingLayers.empty()) world.Get<SortingLayers>().Set(content->sortingLayers);
  world.Get<SortingLayers>().overCanvases = content->sortingLayersOverCanvases;
  AddLibraryEntries<SpriteInfo, SpriteLibrary>(world, content->sprites, "sprites");
  AddLibraryEntries<AudioClipInfo, AudioLibrary>(world, content->audio, "clips");
  for (const auto& [name, node] : content->templates)
    world.AddTemplate(name, node);
  const json& settings = content->settings;
  if (settings.contains("physics") && settings["physics"].contains("fixedTimestep")) {
    // Without this setting the clock keeps its own step, 0.02 seconds by default.
    world.clock.fixedDeltaTime = settings["physics"]["fixedTimestep"].get<float>();
  }
  if (settings.contains("screen")) {
    world.Get<Screen>().Resize(settings["screen"]["width"].get<int>(),
                               settings["screen"]["height"].get<int>());
  }
  // Comes last because everything above reads through content, which the move leaves empty. The
  // world now shares ownership, so the set stays alive while LoadedContent holds it.
  world.Get<LoadedContent>().set = std::move(content);
}

}  // namespace engine
