#pragma once
// The game's content folder: the scenes, the named object templates and the settings, read from
// JSON files once at start. Loading reads and expands everything; checking builds every scene
// and every template once in a scratch world without running anything, so a fault in any file
// stops the start with one message naming file, object and field before a single object wakes.
//
// Layout of a content folder (paths relative to it):
//   settings.json          scene list (build order), layer names, sorting layers, physics, screen
//   scenes/<name>.json     {"name": "Game", "objects": [...], "include": ["scenes/game/hud.json"]}
//   templates/**/*.json    {"templates": {"GoldPanel": {...object...}, ...}}
//   sprites.json, audio.json   the sprite and audio libraries (read by their services)
// The object format is described in content/README.md.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/asset_usage.h"
#include "platform/template.h"

namespace engine {

class World;

struct SceneAsset {
  std::string name;
  int buildIndex = -1;
  std::string source;  // the scene's file, relative to the content folder
  std::vector<TemplateNode> roots;
};

struct ContentSet {
  std::filesystem::path root;
  std::vector<SceneAsset> scenes;  // position = build index
  std::map<std::string, std::shared_ptr<const TemplateNode>> templates;
  std::vector<std::string> layerNames = std::vector<std::string>(32);
  std::vector<std::string> sortingLayers;
  // The sorting layers drawn over the screen's canvases (flying pickups over an open panel).
  std::vector<std::string> sortingLayersOverCanvases;
  // settings.json as written; services read their own section ("physics", "screen").
  nlohmann::json settings = nlohmann::json::object();
  nlohmann::json sprites;  // null when the folder has no sprites.json
  nlohmann::json audio;    // null when the folder has no audio.json

  const SceneAsset* FindScene(int buildIndex) const;
  const SceneAsset* FindScene(const std::string& name) const;
};

// Reads and expands every file of the folder. On the first fault returns false and `error`
// says "<file>: object \"Path\", Type.field: what is wrong".
bool LoadContent(const std::filesystem::path& root, ContentSet& out, std::string& error);
// Builds every template and every scene once in scratch worlds without waking anything: unknown
// types and fields, wrong values and dangling references all show here. Needs the component
// types registered.
// With `assets`, every sprite and clip name the field readers see is noted there.
bool CheckContent(const ContentSet& content, std::string& error, AssetUsage* assets = nullptr);
// Both, in order: what the game does at start.
bool LoadAndCheckContent(const std::filesystem::path& root, ContentSet& out, std::string& error);

// The content a world was started with, for the services that read their section of it.
struct LoadedContent {
  std::shared_ptr<const ContentSet> set;
};

// Gives a world its content: layer names, the templates (for Instantiate and Resources), the
// scenes (for SceneManager), the fixed time step and the screen size.
void InstallContent(World& world, std::shared_ptr<const ContentSet> content);

}  // namespace engine
