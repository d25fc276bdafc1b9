// Every sprite the content names has a picture: the name is in sprites.json (also names nested
// in catalogue entries, which the content check does not reach), and each entry's file is in
// content/ or is made by the build from a drawing that exists. Later content cannot silently
// miss its art.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "game_registry.h"
#include "platform/content/content.h"
#include "platform/reflect.h"

namespace {

namespace fs = std::filesystem;

const fs::path kContent = SEABED_CONTENT_DIR;
const fs::path kArtSet = kContent.parent_path() / "node_modules/openmoji/color/svg";

struct LoadedArt {
  engine::ContentSet content;
  engine::AssetUsage used;
  std::string error;
};

const LoadedArt& Art() {
  static const LoadedArt art = [] {
    RegisterGameTypes(engine::TypeRegistry::Global());
    LoadedArt a;
    if (engine::LoadContent(kContent, a.content, a.error)) engine::CheckContent(a.content, a.error, &a.used);
    return a;
  }();
  return art;
}

// Where the build takes the picture of a sprite file from; empty when nothing can make it.
fs::path SourceOf(const std::string& file) {
  if (fs::is_regular_file(kContent / file)) return kContent / file;
  const fs::path own = kContent / fs::path(file).replace_extension(".svg");
  if (fs::is_regular_file(own)) return own;
  std::smatch m;
  static const std::regex emoji("art/openmoji/(grey/)?([0-9A-F-]+)\\.png");
  if (std::regex_match(file, m, emoji)) return kArtSet / (m[2].str() + ".svg");
  return {};
}

TEST(ContentArt, EverySpriteNamedInContentIsInTheLibrary) {
  const LoadedArt& art = Art();
  ASSERT_TRUE(art.error.empty()) << art.error;
  ASSERT_TRUE(art.content.sprites.is_object()) << "content/sprites.json is missing";
  const auto& library = art.content.sprites["sprites"];
  EXPECT_FALSE(art.used.sprites.empty());
  // Product icons live inside the catalogue's entries: the reader saw them, so they count.
  EXPECT_TRUE(art.used.sprites.count("product_algae")) << "nested sprite fields were not noted";
  for (const std::string& name : art.used.sprites) {
    EXPECT_TRUE(library.contains(name))
        << "sprite \"" << name << "\" is used by content but has no entry in sprites.json";
  }
}

TEST(ContentArt, EverySpriteEntryHasADrawingTheBuildCanUse) {
  const LoadedArt& art = Art();
  ASSERT_TRUE(art.error.empty()) << art.error;
  ASSERT_TRUE(art.content.sprites.is_object());
  const bool haveArtSet = fs::is_directory(kArtSet);
  for (auto it = art.content.sprites["sprites"].begin(); it != art.content.sprites["sprites"].end(); ++it) {
    const std::string file = it.value().value("file", "");
    const fs::path source = SourceOf(file);
    ASSERT_FALSE(source.empty()) << "sprite \"" << it.key() << "\": nothing makes \"" << file
                                 << "\" (a PNG in content/, an SVG beside it, or art/openmoji/<code>.png)";
    if (source.string().rfind(kArtSet.string(), 0) == 0 && !haveArtSet)
      continue;  // checked where scripts/deps ran
    EXPECT_TRUE(fs::is_regular_file(source))
        << "sprite \"" << it.key() << "\": " << source << " is not there";
  }
  if (!haveArtSet)
    GTEST_SKIP() << "the art set is not installed (scripts/deps); its drawings were not checked";
}

TEST(ContentArt, EveryClipNamedInContentIsInTheAudioLibrary) {
  const LoadedArt& art = Art();
  ASSERT_TRUE(art.error.empty()) << art.error;
  ASSERT_TRUE(art.content.audio.is_object()) << "content/audio.json is missing";
  for (const std::string& name : art.used.clips) {
    EXPECT_TRUE(art.content.audio["clips"].contains(name))
        << "clip \"" << name << "\" has no entry in audio.json";
  }
}

}  // namespace
