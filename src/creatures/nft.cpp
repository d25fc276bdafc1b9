/*
 * Turns attribute strings into selected variants on a creature's model, and back again. NFTLoader
 * hands a string to its NFTObject, which parses it, finds the property for each key and has it
 * select the variant with that id; the property stores an index and its Apply dresses sprites or
 * rebuilds child objects. The other way in is a pattern number, which NFTObject splits into one
 * index per property. Those stored indices are the state both routes share, and CreateJson reads
 * them to rewrite _DNA. MergeLook and LookContains work on strings alone, without a model.
 */
#include "creatures/nft.h"

#include <algorithm>

#include "platform/fields.h"
#include "platform/log.h"
#include "platform/render/sprite.h"
#include "platform/ui/graphic.h"
#include "platform/world.h"

void OpenSeaInfo::Describe(engine::StructFields<OpenSeaInfo>& f) {
  f.add("_Name", &OpenSeaInfo::_Name);
}

void ItemDatas::Describe(engine::StructFields<ItemDatas>& f) {
  f.add("_Id", &ItemDatas::_Id);
  f.add("_OpenSeaInfo", &ItemDatas::_OpenSeaInfo);
}

void PropertyMaterial::Describe(engine::StructFields<PropertyMaterial>& f) {
  f.add("name", &PropertyMaterial::name);
  f.add("sprite", &PropertyMaterial::sprite);
  f.add("tint", &PropertyMaterial::tint);
  f.add("color", &PropertyMaterial::color);
}

void PropertyItem::Describe(engine::StructFields<PropertyItem>& f) {
  f.add("_Templates", &PropertyItem::_Templates);
  f.add("_OpenSeaDatas", &PropertyItem::_OpenSeaDatas);
}

// A name without "/" is returned whole; one that ends in "/" gives an empty id.
std::string PropertyItem::Id() const {
  const std::string& name = _Templates.name;
  const size_t cut = name.rfind('/');
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

namespace {
// Either target may be null. A material without a picture or without a tint leaves that part as it
// stands, so what an earlier material set there stays visible.
void ApplyMaterial(const PropertyMaterial& m, engine::SpriteRenderer* sprite, engine::Image* image) {
  if (sprite) {
    if (!m.sprite.name.empty()) sprite->sprite = m.sprite;
    if (m.tint) sprite->color = m.color;
  }
  if (image) {
    if (!m.sprite.name.empty()) image->sprite = m.sprite;
    if (m.tint) image->color = m.color;
  }
}

template <class List>
int IndexOfName(const List& list, std::string_view id) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].name == id) return static_cast<int>(i);
  }
  return -1;
}

// Separate from IndexOfName because an item has no stored name: its id is cut from the template
// path on each comparison.
int IndexOfItem(const std::vector<PropertyItem>& items, std::string_view id) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].Id() == id) return static_cast<int>(i);
  }
  return -1;
}

// Turns away -1, the "none made yet" index of the template kinds, and with an empty list turns
// away every index. Each Apply and SelectedIdentity relies on it before indexing.
bool InRange(int index, size_t size) {
  return index >= 0 && static_cast<size_t>(index) < size;
}

// Gives null without a log line when there is no parent or no template name, and null with one
// when the template cannot be instantiated. Callers have to accept null.
engine::GameObject* MakeUnder(engine::World& world, const PropertyItem& item, engine::GameObject* parent) {
  if (!parent || item._Templates.name.empty()) return nullptr;
  std::string error;
  engine::GameObject* made = world.Instantiate(item._Templates.name, parent, &error);
  if (!made) {
    engine::Log::Line("Look: " + error);
    return nullptr;
  }
  // The new object sits exactly on its parent whatever offset the template was saved with; its
  // scale is not touched.
  made->transform.localPosition = engine::Vector3{};
  made->transform.localRotation = engine::Quaternion::identity();
  return made;
}
}  // namespace

// Material replacers ----------------------------------------------------------------------------

void PropertyMaterialReplacer::Describe(engine::Fields<PropertyMaterialReplacer>& f) {
  // Adds the shared name and preview flag. The name is what NFTObject matches keys against, so a
  // kind that left this call out would not have it among its described fields.
  DescribeBase(f);
  f.add("m_Target", &PropertyMaterialReplacer::m_Target);
  f.add("m_TargetSkinned", &PropertyMaterialReplacer::m_TargetSkinned);
  f.add("m_Materials", &PropertyMaterialReplacer::m_Materials);
  f.add("m_SelectedMaterial", &PropertyMaterialReplacer::m_SelectedMaterial);
}

std::string PropertyMaterialReplacer::SelectedIdentity() const {
  return InRange(m_SelectedMaterial, m_Materials.size()) ? m_Materials[m_SelectedMaterial].name
                                                         : std::string();
}

int PropertyMaterialReplacer::GetLength() const {
  // An empty list counts as one choice: 0 would make MaximumPossibility zero and UpdatePattern
  // divide by zero.
  return m_Materials.empty() ? 1 : static_cast<int>(m_Materials.size());
}

int PropertyMaterialReplacer::GetItemIndex(std::string_view id) const {
  return IndexOfName(m_Materials, id);
}

void PropertyMaterialReplacer::SetSelectedModifIndex(int index) {
  // The index starts at 0, so selecting variant 0 on a fresh component returns here and leaves the
  // target as it was drawn. Call Apply directly to force a redraw.
  if (index == m_SelectedMaterial) return;
  m_SelectedMaterial = index;
  Apply();
}

void PropertyMaterialReplacer::Apply() {
  if (!InRange(m_SelectedMaterial, m_Materials.size())) return;
  const PropertyMaterial& m = m_Materials[m_SelectedMaterial];
  // The sprite has precedence: the UI image is dressed only when m_Target is not set, because this
  // branch returns.
  if (engine::SpriteRenderer* target = m_Target.get()) {
    ApplyMaterial(m, target, nullptr);
    // A body drawn in two halves: the parent's second child wears the same.
    if (engine::Transform* parent = target->transform().parent(); parent && parent->childCount() > 1) {
      // The target may itself be that second child, in which case it is already dressed and is
      // skipped.
      if (auto* second = parent->GetChild(1)->gameObject->GetComponent<engine::SpriteRenderer>();
          second && second != target)
        ApplyMaterial(m, second, nullptr);
    }
    return;
  }
  ApplyMaterial(m, nullptr, m_TargetSkinned.get());
}

void PropertyMultiMaterialReplacer::Describe(engine::Fields<PropertyMultiMaterialReplacer>& f) {
  DescribeBase(f);
  f.add("m_Parents", &PropertyMultiMaterialReplacer::m_Parents);
  f.add("m_Materials", &PropertyMultiMaterialReplacer::m_Materials);
  f.add("m_SelectedMaterial", &PropertyMultiMaterialReplacer::m_SelectedMaterial);
}

std::string PropertyMultiMaterialReplacer::SelectedIdentity() const {
  return InRange(m_SelectedMaterial, m_Materials.size()) ? m_Materials[m_SelectedMaterial].name
                                                         : std::string();
}

int PropertyMultiMaterialReplacer::GetLength() const {
  return m_Materials.empty() ? 1 : static_cast<int>(m_Materials.size());
}

int PropertyMultiMaterialReplacer::GetItemIndex(std::string_view id) const {
  return IndexOfName(m_Materials, id);
}

void PropertyMultiMaterialReplacer::SetSelectedModifIndex(int index) {
  // No check for an unchanged index, so selecting the same variant again also dresses renderers
  // that have appeared under the parents since.
  m_SelectedMaterial = index;
  Apply();
}

void PropertyMultiMaterialReplacer::Apply() {
  if (!InRange(m_SelectedMaterial, m_Materials.size())) return;
  const PropertyMaterial& m = m_Materials[m_SelectedMaterial];
  // One material goes to every sprite and image found under each parent; empty parent slots are
  // skipped.
  for (const auto& parent : m_Parents) {
    if (!parent) continue;
    for (engine::SpriteRenderer* r : parent->GetComponentsInChildren<engine::SpriteRenderer>(false))
      ApplyMaterial(m, r, nullptr);
    for (engine::Image* i : parent->GetComponentsInChildren<engine::Image>(false))
      ApplyMaterial(m, nullptr, i);
  }
}

// Template replacers ----------------------------------------------------------------------------

void PropertyTemplateReplacer::Describe(engine::Fields<PropertyTemplateReplacer>& f) {
  // The made object is not among the fields: it is working state that Apply fills in.
  DescribeBase(f);
  f.add("m_Parent", &PropertyTemplateReplacer::m_Parent);
  f.add("m_Items", &PropertyTemplateReplacer::m_Items);
  f.add("m_SelectedTemplateIndex", &PropertyTemplateReplacer::m_SelectedTemplateIndex);
}

std::string PropertyTemplateReplacer::SelectedIdentity() const {
  return InRange(m_SelectedTemplateIndex, m_Items.size()) ? m_Items[m_SelectedTemplateIndex].Id()
                                                          : std::string();
}

int PropertyTemplateReplacer::GetLength() const {
  return m_Items.empty() ? 1 : static_cast<int>(m_Items.size());
}

OpenSeaInfo PropertyTemplateReplacer::GetOpenSeaInfo() const {
  return InRange(m_SelectedTemplateIndex, m_Items.size()) ? m_Items[m_SelectedTemplateIndex]._OpenSeaDatas
                                                          : OpenSeaInfo{};
}

int PropertyTemplateReplacer::GetItemIndex(std::string_view id) const {
  return IndexOfItem(m_Items, id);
}

void PropertyTemplateReplacer::SetSelectedModifIndex(int index) {
  // The index starts at -1, so the first selection of variant 0 does get through and makes its
  // object.
  if (index == m_SelectedTemplateIndex) return;
  m_SelectedTemplateIndex = index;
  Apply();
}

void PropertyTemplateReplacer::Apply() {
  // The old object goes before the index is checked, so an index out of range ends with nothing
  // worn. The reference is cleared at once so that it cannot outlast the object on the early
  // return below.
  if (engine::GameObject* old = m_CurrentObject.get()) world().Destroy(old);
  m_CurrentObject = nullptr;
  if (!InRange(m_SelectedTemplateIndex, m_Items.size())) return;
  m_CurrentObject = MakeUnder(world(), m_Items[m_SelectedTemplateIndex], m_Parent.get());
}

void PropertyMultiTemplateReplacer::Describe(engine::Fields<PropertyMultiTemplateReplacer>& f) {
  DescribeBase(f);
  f.add("m_Parents", &PropertyMultiTemplateReplacer::m_Parents);
  f.add("m_Items", &PropertyMultiTemplateReplacer::m_Items);
  f.add("m_SelectedTemplateIndex", &PropertyMultiTemplateReplacer::m_SelectedTemplateIndex);
  // The number of objects the last Apply made. It is lower than the number of parents when a
  // parent slot is empty or the template could not be made.
  f.property("made", [](const PropertyMultiTemplateReplacer& p) {
    return static_cast<int>(p.m_CurrentObjects.size());
  });
}

std::string PropertyMultiTemplateReplacer::SelectedIdentity() const {
  return InRange(m_SelectedTemplateIndex, m_Items.size()) ? m_Items[m_SelectedTemplateIndex].Id()
                                                          : std::string();
}

int PropertyMultiTemplateReplacer::GetLength() const {
  return m_Items.empty() ? 1 : static_cast<int>(m_Items.size());
}

OpenSeaInfo PropertyMultiTemplateReplacer::GetOpenSeaInfo() const {
  return InRange(m_SelectedTemplateIndex, m_Items.size()) ? m_Items[m_SelectedTemplateIndex]._OpenSeaDatas
                                                          : OpenSeaInfo{};
}

int PropertyMultiTemplateReplacer::GetItemIndex(std::string_view id) const {
  return IndexOfItem(m_Items, id);
}

void PropertyMultiTemplateReplacer::SetSelectedModifIndex(int index) {
  // Selecting the current variant again destroys its objects and makes new ones, so references to
  // the old objects do not survive a repeated load.
  m_SelectedTemplateIndex = index;
  Apply();
}

void PropertyMultiTemplateReplacer::Apply() {
  // The old references may already be empty if something else destroyed the object, hence the
  // check on each one.
  for (const auto& old : m_CurrentObjects) {
    if (engine::GameObject* o = old.get()) world().Destroy(o);
  }
  m_CurrentObjects.clear();
  if (!InRange(m_SelectedTemplateIndex, m_Items.size())) return;
  for (const auto& parent : m_Parents) {
    if (engine::GameObject* made = MakeUnder(world(), m_Items[m_SelectedTemplateIndex], parent.get()))
      m_CurrentObjects.emplace_back(made);
  }
}

// The model ------------------------------------------------------------------------------------

bool ParseAttributes(std::string_view dna, engine::FlatJsonObject& out, std::string& why) {
  // Cleared first, so a string refused for its length leaves no pairs from an earlier use of the
  // same list.
  out.clear();
  // Tested before parsing, which bounds the work done on a hostile or damaged string. Exactly 4096
  // characters pass, 4097 do not.
  if (dna.size() > NFTObject::kMaxAttributeLength) {
    why = "longer than " + std::to_string(NFTObject::kMaxAttributeLength) + " characters";
    return false;
  }
  return engine::ParseFlatJson(dna, out, why);
}

// Replaced keys keep their place. {"hat":"crown-red","skin":"c-skin-blue"} with
// {"hat":"none","orb":"GlowOrbBlue"} over it gives hat "none", skin "c-skin-blue", orb
// "GlowOrbBlue", in that order.
std::string MergeLook(const std::string& look, const std::string& added) {
  engine::FlatJsonObject base, extra;
  std::string why;
  if (!ParseAttributes(added, extra, why)) return look;
  // Whatever a failed parse left in base is dropped, so the result is built from the added pairs
  // alone.
  if (!ParseAttributes(look, base, why)) base.clear();
  for (auto& entry : extra) {
    const std::string& key = entry.first;
    const auto it =
        std::find_if(base.begin(), base.end(), [&](const auto& pair) { return pair.first == key; });
    // The search also covers pairs appended earlier in this loop, so a key repeated in the added
    // pairs would end up once, with its last value.
    if (it != base.end()) {
      it->second = entry.second;
    } else {
      base.emplace_back(key, entry.second);
    }
  }
  return engine::WriteFlatJson(base);
}

// Key and value must both match, while order is ignored: {"skin":"c-skin-blue"} is contained in a
// look with that skin and any hat, but {"skin":"c-skin-green"} is not.
bool LookContains(const std::string& look, const std::string& part) {
  engine::FlatJsonObject whole, pairs;
  std::string why;
  // The check for no pairs is needed because all_of is true on an empty range, which would make an
  // empty part match every look.
  if (!ParseAttributes(look, whole, why) || !ParseAttributes(part, pairs, why) || pairs.empty()) return false;
  return std::all_of(pairs.begin(), pairs.end(), [&](const auto& pair) {
    return std::find(whole.begin(), whole.end(), pair) != whole.end();
  });
}

void NFTObject::Describe(engine::Fields<NFTObject>& f) {
  f.add("m_PatternIndex", &NFTObject::m_PatternIndex);
  f.add("_Properties", &NFTObject::_Properties);
  f.property("_DNA", [](const NFTObject& o) { return o._DNA; });
  f.method("Load", &NFTObject::Load);
}

// When two properties share a name the first in the list wins, so the later one cannot be reached
// by a string. The pointer belongs to the component; callers must not delete it.
INFTProperties* NFTObject::FindProperty(std::string_view name) const {
  for (const auto& p : _Properties) {
    if (p && p->PropertyName() == name) return p.get();
  }
  return nullptr;
}

void NFTObject::Load(std::string dna) {
  LoadFromJson(dna, false);
}

bool NFTObject::LoadFromJson(const std::string& dna, bool includePreview) {
  // An empty string counts as success and leaves both the model and _DNA as they were.
  if (dna.empty()) return true;
  engine::FlatJsonObject pairs;
  std::string why;
  if (!ParseAttributes(dna, pairs, why)) {
    engine::Log::Line("Look of " + gameObject->Path() + " refused: " + why);
    return false;
  }
  engine::Log::Debug("Loading NFT Object with attributes of " + dna);
  // Kept as given, before any selection, so it can still hold pairs that are skipped below.
  // CreateJson replaces it with what the properties really have selected.
  _DNA = dna;
  // Properties the string does not mention keep their present variant: loading lays the string
  // over the current look and does not reset it first.
  for (const auto& [key, value] : pairs) {
    INFTProperties* property = FindProperty(key);
    if (!property) continue;  // a key the model does not wear
    if (property->IsPreviewProperty() && !includePreview) continue;
    if (!property->SelectItemById(value))
      engine::Log::Line("Look of " + gameObject->Path() + ": no variant \"" + value + "\" of \"" + key +
                        "\", skipped");
  }
  return true;
}

// Preview properties are written too, and a property with nothing selected gets an empty value.
std::string NFTObject::CreateJson() {
  engine::FlatJsonObject pairs;
  for (const auto& p : _Properties) {
    if (p) pairs.emplace_back(p->PropertyName(), p->SelectedIdentity());
  }
  _DNA = engine::WriteFlatJson(pairs);
  return _DNA;
}

// The number of different looks: properties with 3, 5 and 2 variants give 30, and a model without
// properties gives 1.
long long NFTObject::MaximumPossibility() const {
  long long product = 1;
  for (const auto& p : _Properties) {
    if (p) product *= p->GetLength();
  }
  return product;
}

void NFTObject::SetPatternIndex(int value) {
  const long long max = MaximumPossibility();
  // Every negative value goes to the last pattern, not only -1, so stepping back from 0 wraps
  // round. Values past the end wrap by remainder: with 12 patterns, 12 becomes 0 and 14 becomes 2.
  if (value < 0) {
    m_PatternIndex = static_cast<int>(max - 1);
  } else if (value >= max) {
    m_PatternIndex = static_cast<int>(value % max);
  } else {
    m_PatternIndex = value;
  }
  UpdatePattern();
  // Must follow UpdatePattern, since it reads the indices that call has just selected.
  CreateJson();
}

// Reads the pattern number as digits, one per property, each in the base of that property's
// length. With 3 hats (template) and 4 skins (material), 7 gives hat 7 % 3 = 1, then 7 / 3 = 2 and
// skin 2 % 4 = 2. The index must not be negative here, because % keeps the sign.
void NFTObject::UpdatePattern() {
  std::vector<NFTProperty*> ordered;
  for (const auto& p : _Properties) {
    if (p) ordered.push_back(p.get());
  }
  // The sort must be stable: properties of equal order keep their list order, and that fixes which
  // look a number means. Reordering _Properties therefore changes the look behind existing
  // numbers.
  std::stable_sort(ordered.begin(), ordered.end(), [](const NFTProperty* a, const NFTProperty* b) {
    return a->ExecutionOrder() < b->ExecutionOrder();
  });
  long long r = m_PatternIndex;
  for (NFTProperty* p : ordered) {
    const int length = p->GetLength();
    p->SetSelectedModifIndex(static_cast<int>(r % length));
    r /= length;
  }
}

// The loader -----------------------------------------------------------------------------------

void NFTLoader::Describe(engine::Fields<NFTLoader>& f) {
  f.add("DNAToLoad", &NFTLoader::DNAToLoad);
  f.add("willShowPreview", &NFTLoader::willShowPreview);
  f.add("nFTObject", &NFTLoader::nFTObject);
  f.method("SetOptions", &NFTLoader::SetOptions);
  f.method("TestDNALoad", &NFTLoader::TestDNALoad);
}

void NFTLoader::Awake() {
  // A model already assigned is kept; only an empty reference is filled from the children.
  if (!nFTObject) nFTObject = GetComponentInChildren<NFTObject>(true);
}

bool NFTLoader::LoadNFTUsingDNA(const std::string& dna, bool willPreview) {
  NFTObject* model = nFTObject.get();
  return model && model->LoadFromJson(dna, willPreview);
}

namespace {
template <class Enum, size_t N>
std::string Option(const std::array<const char*, N>& list, Enum value) {
  // A negative value becomes a huge unsigned one, so this single bound catches both ends; anything
  // outside the list falls back to its first entry.
  const auto i = static_cast<size_t>(value);
  return i < N ? list[i] : list[0];
}
// "hat" when it is "none", else "hat-colour".
template <class Enum, size_t N>
std::string WithColour(const std::array<const char*, N>& list, Enum value, ClothColorOption colour) {
  const std::string option = Option(list, value);
  // A bare "none" carries no colour: CROWN with RED gives "crown-red", NONE with RED gives "none".
  return option == "none" ? option : option + "-" + Option(NFTLoader::clothColorInc, colour);
}
}  // namespace

// Default attributes give "necklace-none" but plain "none" for glass, hat, piercing and wristband,
// since the necklace prefix is added outside WithColour. They also give "creature-orange" shoes,
// "shorts-orange" bottoms and "eye-orange" eyes. Skin and orb are fixed and do not depend on the
// attributes.
std::string NFTLoader::BuildDNA(const CreatureFishNFTAttributes& a) {
  const auto colour = [](ClothColorOption c) { return Option(clothColorInc, c); };
  const std::string piercing = Option(piercingIncrement, a.piercingType);
  engine::FlatJsonObject pairs{
      {"necklace", "necklace-" + WithColour(necklaceIncrement, a.necklaceType, a.necklaceColor)},
      {"glass", WithColour(glassIncrement, a.glassType, a.glassColor)},
      {"hat", WithColour(hatIncrement, a.hatType, a.hatColor)},
      {"piercing", piercing == "none" ? piercing : piercing + "-" + colour(a.piercingColor)},
      {"shoes", "creature-" + colour(a.shoeColor)},
      {"bottoms", Option(bottomsIncrement, a.bottomType) + "-" + colour(a.bottomColor)},
      {"tops", Option(topsIncrement, a.topType) + "-" + colour(a.topColor)},
      {"wristband", WithColour(wristIncrement, a.wristType, a.wristColor)},
      {"skin", "c-skin-green"},
      {"l-eye", "eye-" + Option(eyeColorInc, a.leftEyeColor)},
      {"r-eye", "eye-" + Option(eyeColorInc, a.rightEyeColor)},
      {"horns", Option(hornsIncrement, a.hornType)},
      {"tails", Option(tailsIncrement, a.tailType)},
      {"orb", "GlowOrbBlue"},
  };
  return engine::WriteFlatJson(pairs);
}

void NFTLoader::SetOptions() {
  // Overwrites any string already in DNAToLoad. To load a string entered there, call TestDNALoad
  // alone.
  DNAToLoad = BuildDNA(testAttributes);
  TestDNALoad();
}

void NFTLoader::TestDNALoad() {
  // The result is dropped: a refused string shows up only in the log line from LoadFromJson, and a
  // missing model leaves no trace.
  LoadNFTUsingDNA(DNAToLoad, willShowPreview);
}

void NFTCloth::Describe(engine::Fields<NFTCloth>& f) {
  f.add("type", &NFTCloth::type);
}
