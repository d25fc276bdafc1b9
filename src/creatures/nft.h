#pragma once
// A creature's look, written as an attribute string: a flat JSON object of appearance property
// names and variant ids ({"hat":"crown-red","skin":"c-skin-blue"}). The same form names the
// creature kinds on sale, the customiser's assets and the look kept with each creature.
//
// A token-driven model (NFTObject) owns a list of appearance properties. Each property is one
// component on the model's children: a material replacer gives sprites a "material" (a picture
// and/or a tint) and a template replacer swaps a child made from an object template. Loading a
// string selects, for every key, the variant of that name. The marketplace trait names that
// template variants carry are kept as data; nothing is sent anywhere.
//
// The strings come from save files a player can edit, so loading is defensive: an over-long or
// malformed string changes nothing (the caller falls back to the default look), a key that names
// no property and a value that names no variant are skipped, and each such case is logged once.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/asset_refs.h"
#include "platform/component.h"
#include "platform/fields.h"
#include "platform/flat_json.h"
#include "platform/math.h"

namespace engine {
class Image;
class SpriteRenderer;
}  // namespace engine

// The marketplace trait name of a template variant (data only).
struct OpenSeaInfo {
  std::string _Name;
  static void Describe(engine::StructFields<OpenSeaInfo>& f);
};

// Declared for the same marketplace data; nothing reads it.
struct ItemDatas {
  std::string _Id;
  OpenSeaInfo _OpenSeaInfo;
  static void Describe(engine::StructFields<ItemDatas>& f);
};

// A "material" of a sprite: the picture it shows and the tint, either left out to keep the
// renderer's own. Its name is the variant id.
struct PropertyMaterial {
  std::string name;
  engine::SpriteRef sprite;  // empty: keep the picture
  bool tint = false;
  engine::Color color = engine::Color::white();
  static void Describe(engine::StructFields<PropertyMaterial>& f);
};

// One template variant: the object made for it and its marketplace data. Its id is the
// template's name after its last "/" ("Looks/hat/crown-red" is "crown-red").
struct PropertyItem {
  engine::TemplateRef _Templates;
  OpenSeaInfo _OpenSeaDatas;
  static void Describe(engine::StructFields<PropertyItem>& f);
  std::string Id() const;
};

// An appearance property (the interface every kind implements).
class INFTProperties {
 public:
  virtual ~INFTProperties() = default;
  virtual const std::string& PropertyName() const = 0;
  virtual int SelectedModifIndex() const = 0;
  virtual void SetSelectedModifIndex(int index) = 0;
  virtual std::string SelectedIdentity() const = 0;
  // The number of variants; 1 when there are none.
  virtual int GetLength() const = 0;
  virtual OpenSeaInfo GetOpenSeaInfo() const = 0;
  // The first variant of that id; -1 when none has it.
  virtual int GetItemIndex(std::string_view id) const = 0;
  // Selects that variant and applies it under the kind's rule; false (nothing changes) for an id
  // that names no variant.
  virtual bool SelectItemById(std::string_view id) = 0;
  // Object-template kinds (0) are ordered before material kinds (1) when patterns are counted.
  virtual int ExecutionOrder() const = 0;
  virtual bool IsPreviewProperty() const = 0;
};

// The fields every kind shares, as one component base the model lists.
class NFTProperty : public engine::Component, public INFTProperties {
 public:
  SEABED_COMPONENT(NFTProperty)
  template <class F>
  static void DescribeBase(F& f) {
    f.add("m_PropertyName", &NFTProperty::m_PropertyName);
    f.add("m_IsPreviewProperty", &NFTProperty::m_IsPreviewProperty);
    f.property("selectedIdentity", [](const NFTProperty& p) { return p.SelectedIdentity(); });
  }
  std::string m_PropertyName;
  bool m_IsPreviewProperty = false;
  const std::string& PropertyName() const override { return m_PropertyName; }
  bool IsPreviewProperty() const override { return m_IsPreviewProperty; }

  std::string SelectedIdentity() const override { return {}; }
  int SelectedModifIndex() const override { return 0; }
  void SetSelectedModifIndex(int) override {}
  int GetLength() const override { return 1; }
  OpenSeaInfo GetOpenSeaInfo() const override { return {}; }
  int GetItemIndex(std::string_view) const override { return -1; }
  // Every kind selects by the index its id has among its variants.
  bool SelectItemById(std::string_view id) override {
    const int index = GetItemIndex(id);
    if (index < 0) return false;
    SetSelectedModifIndex(index);
    return true;
  }
  int ExecutionOrder() const override { return 1; }
};

// Material kinds --------------------------------------------------------------------------------
class PropertyMaterialReplacer : public NFTProperty {
 public:
  SEABED_COMPONENT(PropertyMaterialReplacer)
  static void Describe(engine::Fields<PropertyMaterialReplacer>& f);
  // The world sprite it dresses; the panel's preview is drawn by UI images, its second target.
  engine::Ref<engine::SpriteRenderer> m_Target;
  engine::Ref<engine::Image> m_TargetSkinned;
  std::vector<PropertyMaterial> m_Materials;
  int m_SelectedMaterial = 0;

  std::string SelectedIdentity() const override;
  int SelectedModifIndex() const override { return m_SelectedMaterial; }
  // Applied only when the index changes.
  void SetSelectedModifIndex(int index) override;
  int GetLength() const override;
  int GetItemIndex(std::string_view id) const override;
  void Apply();
};

class PropertyMultiMaterialReplacer : public NFTProperty {
 public:
  SEABED_COMPONENT(PropertyMultiMaterialReplacer)
  static void Describe(engine::Fields<PropertyMultiMaterialReplacer>& f);
  std::vector<engine::Ref<engine::GameObject>> m_Parents;
  std::vector<PropertyMaterial> m_Materials;
  int m_SelectedMaterial = 0;

  std::string SelectedIdentity() const override;
  int SelectedModifIndex() const override { return m_SelectedMaterial; }
  // Always applied.
  void SetSelectedModifIndex(int index) override;
  int GetLength() const override;
  int GetItemIndex(std::string_view id) const override;
  void Apply();
};

// Template kinds --------------------------------------------------------------------------------
class PropertyTemplateReplacer : public NFTProperty {
 public:
  SEABED_COMPONENT(PropertyTemplateReplacer)
  static void Describe(engine::Fields<PropertyTemplateReplacer>& f);
  engine::Ref<engine::GameObject> m_Parent;
  std::vector<PropertyItem> m_Items;
  engine::Ref<engine::GameObject> m_CurrentObject;
  int m_SelectedTemplateIndex = -1;  // none made yet

  std::string SelectedIdentity() const override;
  int SelectedModifIndex() const override { return m_SelectedTemplateIndex; }
  // Applied only when the index changes.
  void SetSelectedModifIndex(int index) override;
  int GetLength() const override;
  OpenSeaInfo GetOpenSeaInfo() const override;
  int GetItemIndex(std::string_view id) const override;
  int ExecutionOrder() const override { return 0; }
  void Apply();
};

class PropertyMultiTemplateReplacer : public NFTProperty {
 public:
  SEABED_COMPONENT(PropertyMultiTemplateReplacer)
  static void Describe(engine::Fields<PropertyMultiTemplateReplacer>& f);
  std::vector<engine::Ref<engine::GameObject>> m_Parents;
  std::vector<PropertyItem> m_Items;
  std::vector<engine::Ref<engine::GameObject>> m_CurrentObjects;
  int m_SelectedTemplateIndex = -1;

  std::string SelectedIdentity() const override;
  int SelectedModifIndex() const override { return m_SelectedTemplateIndex; }
  // Always applied.
  void SetSelectedModifIndex(int index) override;
  int GetLength() const override;
  OpenSeaInfo GetOpenSeaInfo() const override;
  int GetItemIndex(std::string_view id) const override;
  int ExecutionOrder() const override { return 0; }
  void Apply();
};

// The token-driven model -------------------------------------------------------------------------
class NFTObject : public engine::Component {
 public:
  SEABED_COMPONENT(NFTObject)
  static void Describe(engine::Fields<NFTObject>& f);

  // Longer attribute strings are refused: a look has a dozen short pairs.
  static constexpr size_t kMaxAttributeLength = 4096;

  int m_PatternIndex = 0;
  std::vector<engine::Ref<NFTProperty>> _Properties;
  std::string _DNA;  // the current attribute string

  // Applies an attribute string. Empty: nothing. Over-long or not a flat object of strings:
  // nothing changes, logged, false. Otherwise each pair in order selects its property's variant
  // (unless the property is a preview property and includePreview is false); a key that names no
  // property, or a value that names no variant, is skipped and logged.
  bool LoadFromJson(const std::string& dna, bool includePreview);
  // LoadFromJson(dna, false), for scenarios and buttons.
  void Load(std::string dna);
  // _DNA = one pair per property, in list order: its name and its selected identity.
  std::string CreateJson();
  void UpdatePattern();
  int PatternIndex() const { return m_PatternIndex; }
  void SetPatternIndex(int value);
  long long MaximumPossibility() const;
  INFTProperties* FindProperty(std::string_view name) const;
};

// The options of the authoring builder, in the order of their lists.
enum class Necklace { NONE, DOLLAR, HEART, LOCK, KEY };
enum class Glasses { NONE, CLOWN, SUN, NERDY, HEART, PARTY };
enum class Hats { NONE, STRAW, PILOT, WIZARD, PIRATE, BEANIE, CROWN };
enum class Piercing { NONE, TAIL, NOSE, ARMS, HAND, FLIPPERS };
enum class Bottoms { SHORTS, RUNNING, BAGGY, WIZARD, SPORTS };
enum class Tops { TSHIRT, COLLARED, SWEATSHIRT, HOODIE, TANKTOP };
enum class Wristband { NONE, BAND, BORDERED, SPIKED, THIN, MULTIPLE };
enum class Horns { ANTENNA, STAR, SPIKED, GOAT, CURVED, FRILLED };
enum class Tails { TAIL, PUFFED, CURLED, CLUBBED, STINGER, ANCHORED };
enum class ClothColorOption { ORANGE, RED, PURPLE, BLUE, GREEN };
enum class EyeColorOption { ORANGE, BLUE, RED, STAR, FLOWER, GREEN, BROWN, DARKRED, PURPLE, PINK };

// One look expressed in options.
struct CreatureFishNFTAttributes {
  ClothColorOption necklaceColor{};
  Necklace necklaceType{};
  ClothColorOption glassColor{};
  Glasses glassType{};
  ClothColorOption hatColor{};
  Hats hatType{};
  ClothColorOption piercingColor{};
  Piercing piercingType{};
  ClothColorOption shoeColor{};
  ClothColorOption bottomColor{};
  Bottoms bottomType{};
  ClothColorOption topColor{};
  Tops topType{};
  ClothColorOption wristColor{};
  Wristband wristType{};
  Horns hornType{};
  Tails tailType{};
  EyeColorOption leftEyeColor{};
  EyeColorOption rightEyeColor{};
};

// The entry point on a creature.
class NFTLoader : public engine::Component {
 public:
  SEABED_COMPONENT(NFTLoader)
  static void Describe(engine::Fields<NFTLoader>& f);

  std::string DNAToLoad;
  bool willShowPreview = false;
  engine::Ref<NFTObject> nFTObject;
  CreatureFishNFTAttributes testAttributes;

  static constexpr std::array<const char*, 5> necklaceIncrement{"none", "dollar", "heart", "lock", "key"};
  static constexpr std::array<const char*, 6> glassIncrement{"none",  "clown", "sun",
                                                             "nerdy", "heart", "party"};
  static constexpr std::array<const char*, 7> hatIncrement{"none",   "straw",  "pilot", "wizard",
                                                           "pirate", "beanie", "crown"};
  static constexpr std::array<const char*, 6> piercingIncrement{"none", "tail", "nose",
                                                                "arms", "hand", "flippers"};
  static constexpr std::array<const char*, 5> bottomsIncrement{"shorts", "running", "baggy", "wizard",
                                                               "sports"};
  static constexpr std::array<const char*, 5> topsIncrement{"tshirt", "collared", "sweatshirt", "hoodie",
                                                            "tanktop"};
  static constexpr std::array<const char*, 6> wristIncrement{"none",   "band", "bordered",
                                                             "spiked", "thin", "multiple"};
  static constexpr std::array<const char*, 6> hornsIncrement{"antenna", "star",   "spiked",
                                                             "goat",    "curved", "frilled"};
  static constexpr std::array<const char*, 6> tailsIncrement{"tail",    "puffed",  "curled",
                                                             "clubbed", "stinger", "anchored"};
  static constexpr std::array<const char*, 5> clothColorInc{"orange", "red", "purple", "blue", "green"};
  static constexpr std::array<const char*, 10> eyeColorInc{"orange", "blue",  "red",     "star",   "flower",
                                                           "green",  "brown", "darkred", "purple", "pink"};

  // nFTObject.LoadFromJson(dna, willPreview); false when there is no model or the string was
  // refused.
  bool LoadNFTUsingDNA(const std::string& dna, bool willPreview);
  // Authoring: the attribute string of `attributes`, in the builder's key order and value forms.
  static std::string BuildDNA(const CreatureFishNFTAttributes& attributes);
  void SetOptions();
  void TestDNALoad();

  void Awake() override;
};

// A cloth object the preview model shows and hides; at most one of each type is visible.
class NFTCloth : public engine::Component {
 public:
  SEABED_COMPONENT(NFTCloth)
  static void Describe(engine::Fields<NFTCloth>& f);
  enum class Type { HEAD = 0, EYES = 1, BODY = 2 };
  Type type = Type::HEAD;
};

template <>
struct engine::EnumNames<NFTCloth::Type> {
  static constexpr std::array<const char*, 3> names{"HEAD", "EYES", "BODY"};
};

// `look` with the pairs of `added` put over it (a key of `added` replaces the same key, new keys
// go at the end). A `look` that cannot be read counts as empty; an `added` that cannot be read
// leaves `look` as it is.
std::string MergeLook(const std::string& look, const std::string& added);
// Every pair of `part` is in `look` (false when either cannot be read or `part` is empty).
bool LookContains(const std::string& look, const std::string& part);

// Parses a stored attribute string defensively: false (and `why`) for an over-long string or
// one that is not a flat object of strings.
bool ParseAttributes(std::string_view dna, engine::FlatJsonObject& out, std::string& why);
