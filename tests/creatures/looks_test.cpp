// Token looks: attribute strings applied to a model's properties (and refused or skipped when a
// save file holds something else), counting patterns, the authoring builder, the preview
// model's cloths, and the balance of what the customiser sells.
#include <gtest/gtest.h>

#include <string>

#include "core/core_world.h"
#include "core/game_content.h"
#include "core/products.h"
#include "creatures/creature_controller.h"
#include "creatures/nft.h"
#include "platform/content/content.h"
#include "platform/content/scene_manager.h"
#include "platform/render/sprite.h"
#include "platform/world.h"

namespace {

// Drives a token model built by hand with attribute strings, then turns to the preview creature of
// the loaded game scene. For the first part, Model() wires one template property and one material
// property to a shared sprite; tests feed strings to LoadFromJson and read the outcome from the
// properties, the sprite and CreateJson. The second part finds the CreatureController in the scene
// and checks its cloth preview, its dragging and the prices and looks it lists. Model() has to run
// before a test touches hat, skin, body or hatAnchor, which are null until then.
class LooksTest : public coretest::CoreWorld {
 protected:
  // The hat templates are given by name only, so the content they are looked up in must be
  // installed. No scene is loaded here.
  void SetUp() override { engine::InstallContent(*world, coretest::GameContent()); }

  // A model with a hat (templates: none, straw, crown) and a skin (four tints) on one sprite.
  NFTObject* Model() {
    engine::GameObject* holder = world->CreateObject("Model");
    engine::GameObject* sprite = world->CreateObject("Sprite", holder);
    body = sprite->AddComponent<engine::SpriteRenderer>();
    hatAnchor = world->CreateObject("Hat", sprite);
    hat = world->CreateObject("HatProperty", holder)->AddComponent<PropertyTemplateReplacer>();
    hat->m_PropertyName = "hat";
    hat->m_Parent = hatAnchor;
    // The last part of the template name is the id that attribute strings use: "crown-orange"
    // selects Looks/hat/crown-orange. The order fixes the indices, none 0, straw 1 and crown 2.
    for (const char* id : {"none", "straw-orange", "crown-orange"}) {
      PropertyItem item;
      item._Templates.name = std::string("Looks/hat/") + id;
      hat->m_Items.push_back(item);
    }
    skin = world->CreateObject("SkinProperty", holder)->AddComponent<PropertyMaterialReplacer>();
    skin->m_PropertyName = "skin";
    skin->m_Target = body;
    for (const char* id : {"c-skin-blue", "c-skin-green", "c-skin-pink", "c-skin-gold"}) {
      PropertyMaterial m;
      m.name = id;
      m.tint = true;
      // All four tints share this colour, so a red value of 0.5 on the sprite shows that a tint
      // was applied, while the selected identity tells which one.
      m.color = engine::Color{0.5f, 1, 0.5f, 1};
      skin->m_Materials.push_back(m);
    }
    NFTObject* model = holder->AddComponent<NFTObject>();
    // The model applies strings through this list. A key without a property in it, such as "eyes"
    // in the first test, has nothing to act on.
    model->_Properties = {hat, skin};
    return model;
  }
  engine::SpriteRenderer* body = nullptr;
  engine::GameObject* hatAnchor = nullptr;
  PropertyTemplateReplacer* hat = nullptr;
  PropertyMaterialReplacer* skin = nullptr;
};

TEST_F(LooksTest, AStringSelectsEachPropertysVariantAndCreateJsonWritesItBack) {
  NFTObject* model = Model();
  EXPECT_TRUE(model->LoadFromJson("", false)) << "an empty string leaves the model as it is";
  EXPECT_EQ(hatAnchor->transform.childCount(), 0);
  // The unknown key "eyes" does not make the load fail. Its pair is dropped, which is why
  // CreateJson below writes only hat and skin.
  ASSERT_TRUE(model->LoadFromJson(R"({"hat":"crown-orange","eyes":"x","skin":"c-skin-green"})", false));
  EXPECT_EQ(hat->SelectedIdentity(), "crown-orange");
  EXPECT_EQ(hatAnchor->transform.childCount(), 1);
  EXPECT_EQ(skin->SelectedIdentity(), "c-skin-green");
  EXPECT_EQ(body->color.r, 0.5f);
  EXPECT_EQ(model->CreateJson(), R"({"hat":"crown-orange","skin":"c-skin-green"})");
}

TEST_F(LooksTest, StringsFromAnEditedSaveAreRefusedOrSkippedNeverHalfApplied) {
  NFTObject* model = Model();
  ASSERT_TRUE(model->LoadFromJson(R"({"hat":"straw-orange"})", false));
  // In order: an object cut off after a complete pair, a nested value, an array, a bare word, a
  // number as value, and a value of 5000 characters. The first holds a valid crown pair, so
  // applying pairs while still reading would turn the straw hat into a crown and fail the check in
  // the loop.
  const std::string refused[] = {R"({"hat":"crown-orange",)",
                                 R"({"hat":{"a":"b"}})",
                                 R"(["hat"])",
                                 "hat",
                                 R"({"hat":1})",
                                 std::string("{\"hat\":\"") + std::string(5000, 'x') + "\"}"};
  for (const std::string& dna : refused) {
    EXPECT_FALSE(model->LoadFromJson(dna, false)) << dna.substr(0, 40);
    EXPECT_EQ(hat->SelectedIdentity(), "straw-orange");
  }
  // A value that names no variant is skipped; the other pairs apply.
  EXPECT_TRUE(model->LoadFromJson(R"({"hat":"tiara","skin":"c-skin-gold"})", false));
  EXPECT_EQ(hat->SelectedIdentity(), "straw-orange");
  EXPECT_EQ(skin->SelectedIdentity(), "c-skin-gold");
}

TEST_F(LooksTest, PreviewPropertiesKeepTheirVariantUnlessAskedFor) {
  NFTObject* model = Model();
  hat->m_IsPreviewProperty = true;
  // With false, the load passes over a property marked as preview and the hat stays unselected.
  // The same string with true selects the crown.
  model->LoadFromJson(R"({"hat":"crown-orange"})", false);
  EXPECT_EQ(hat->SelectedIdentity(), "");
  model->LoadFromJson(R"({"hat":"crown-orange"})", true);
  EXPECT_EQ(hat->SelectedIdentity(), "crown-orange");
}

TEST_F(LooksTest, SingleTargetKindsApplyOnAChangeAndMultiTargetKindsEveryTime) {
  NFTObject* model = Model();
  model->LoadFromJson(R"({"hat":"crown-orange"})", false);
  // The address identifies the made object: if it is unchanged after the same string is loaded
  // again, the hat was kept and not made anew.
  const engine::GameObject* made = hat->m_CurrentObject.get();
  model->LoadFromJson(R"({"hat":"crown-orange"})", false);
  EXPECT_EQ(hat->m_CurrentObject.get(), made);

  engine::GameObject* a = world->CreateObject("A");
  engine::GameObject* b = world->CreateObject("B");
  auto* multi = world->CreateObject("Multi")->AddComponent<PropertyMultiTemplateReplacer>();
  multi->m_PropertyName = "hats";
  multi->m_Parents = {a, b};
  PropertyItem crown;
  crown._Templates.name = "Looks/hat/crown-orange";
  multi->m_Items = {crown};
  multi->SelectItemById("crown-orange");
  Frames(1);
  ASSERT_EQ(multi->m_CurrentObjects.size(), 2u);
  const engine::GameObject* first = multi->m_CurrentObjects[0].get();
  multi->SelectItemById("crown-orange");
  Frames(1);
  EXPECT_NE(multi->m_CurrentObjects[0].get(), first) << "rebuilt";
  // Each selection makes new crowns, so the earlier one must be gone from its parent, or children
  // would pile up with every load.
  EXPECT_EQ(a->transform.childCount(), 1);
}

TEST_F(LooksTest, PatternsCountAsAMixedRadixNumberTemplatesFirst) {
  NFTObject* model = Model();
  // One entry goes and another comes, so the length stays 4 and the model has 3 hats x 4 skins =
  // 12 patterns.
  skin->m_Materials.pop_back();  // 3 tints
  skin->m_Materials.push_back(PropertyMaterial{"c-skin-x", {}, false, {}});
  EXPECT_EQ(model->MaximumPossibility(), 12);
  // Lengths 3 (template) and 4 (material): 7 = 1 + 3 x 2.
  model->SetPatternIndex(7);
  EXPECT_EQ(hat->SelectedModifIndex(), 1);
  EXPECT_EQ(skin->SelectedModifIndex(), 2);
  // Indices outside 0 to 11 wrap around: -1 becomes 12 - 1 = 11, and 13 becomes 13 - 12 = 1.
  model->SetPatternIndex(-1);
  EXPECT_EQ(model->PatternIndex(), 11);
  model->SetPatternIndex(13);
  EXPECT_EQ(model->PatternIndex(), 1);
  // A property without variants counts as one.
  auto* empty = world->CreateObject("Empty")->AddComponent<PropertyMaterialReplacer>();
  // The number of patterns is a product of lengths, so a length of 0 would bring the whole model
  // down to no patterns.
  EXPECT_EQ(empty->GetLength(), 1);
}

TEST_F(LooksTest, TheAuthoringBuilderWritesEveryOptionInItsForm) {
  // The whole string is compared, so the order of the keys counts as well as the spelling. The
  // forms differ by option: no hat is plain "none" but no necklace is "necklace-none", and horns
  // and tails carry no colour.
  EXPECT_EQ(
      NFTLoader::BuildDNA({}),
      R"({"necklace":"necklace-none","glass":"none","hat":"none","piercing":"none","shoes":"creature-orange",)"
      R"("bottoms":"shorts-orange","tops":"tshirt-orange","wristband":"none","skin":"c-skin-green",)"
      R"("l-eye":"eye-orange","r-eye":"eye-orange","horns":"antenna","tails":"tail","orb":"GlowOrbBlue"})");
  CreatureFishNFTAttributes a;
  a.hatType = Hats::CROWN;
  a.hatColor = ClothColorOption::GREEN;
  a.necklaceType = Necklace::KEY;
  a.necklaceColor = ClothColorOption::RED;
  a.leftEyeColor = EyeColorOption::PINK;
  const std::string dna = NFTLoader::BuildDNA(a);
  EXPECT_NE(dna.find(R"("hat":"crown-green")"), std::string::npos);
  EXPECT_NE(dna.find(R"("necklace":"necklace-key-red")"), std::string::npos);
  EXPECT_NE(dna.find(R"("l-eye":"eye-pink")"), std::string::npos);
}

TEST_F(LooksTest, MergingAndContainingLooks) {
  // The second look wins where both have a key. Such a key keeps its place from the first look,
  // and new keys go to the end: skin stays second but turns gold, and hat follows it.
  EXPECT_EQ(
      MergeLook(R"({"body":"fish","skin":"c-skin-blue"})", R"({"hat":"crown-orange","skin":"c-skin-gold"})"),
      R"({"body":"fish","skin":"c-skin-gold","hat":"crown-orange"})");
  // A look that cannot be read counts as empty on either side, so the readable one comes through
  // unchanged.
  EXPECT_EQ(MergeLook("{broken", R"({"hat":"none"})"), R"({"hat":"none"})");
  EXPECT_EQ(MergeLook(R"({"hat":"none"})", "{broken"), R"({"hat":"none"})");
  // The first look may hold more pairs than the second, and the order of the pairs does not
  // matter.
  EXPECT_TRUE(LookContains(R"({"body":"crab","skin":"c-skin-blue","hat":"none"})",
                           R"({"skin":"c-skin-blue","body":"crab"})"));
  EXPECT_FALSE(LookContains(R"({"body":"crab"})", R"({"body":"crab","skin":"c-skin-blue"})"));
  // An empty second look is not contained in anything, although a plain subset test would say yes.
  EXPECT_FALSE(LookContains(R"({"body":"crab"})", "{}"));
}

// The preview model as content gives it.
class PreviewTest : public coretest::CoreWorld {
 protected:
  void SetUp() override {
    engine::InstallContent(*world, coretest::GameContent());
    ASSERT_NE(world->Get<engine::SceneManager>().LoadScene(1, /*additive=*/true), nullptr);
    Frames(1);
    preview = world->FindObjectOfType<CreatureController>(true);
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests use
    // preview without checking it again.
    ASSERT_NE(preview, nullptr);
  }
  CreatureController* preview = nullptr;
};

TEST_F(PreviewTest, ACancelledClothPreviewShowsWhatWasWornBefore) {
  preview->ShowCloth("Straw Hat");
  preview->PreviewCloth("Crown");
  EXPECT_FALSE(preview->FindCloth("Straw Hat")->gameObject->activeSelf());
  EXPECT_TRUE(preview->FindCloth("Crown")->gameObject->activeSelf());
  preview->CancelPreview();
  EXPECT_TRUE(preview->FindCloth("Straw Hat")->gameObject->activeSelf());
  EXPECT_FALSE(preview->FindCloth("Crown")->gameObject->activeSelf());

  // With nothing worn beforehand, cancelling has to leave the place bare and not keep the
  // previewed sunglasses. A name that matches no cloth must change nothing either.
  preview->ClearCloths();
  preview->PreviewCloth("Sunglasses");
  preview->CancelPreview();
  EXPECT_EQ(preview->FindClothByType(NFTCloth::Type::EYES), nullptr);
  preview->PreviewCloth("No Such Cloth");
  preview->CancelPreview();
  EXPECT_EQ(preview->FindClothByType(NFTCloth::Type::HEAD), nullptr);
}

TEST_F(PreviewTest, ADragOnTheModelTurnsItAndReleasingTurnsItBack) {
  const engine::Vector3 rest = preview->transform().localRotation.eulerAngles();
  preview->DragBy(20);
  EXPECT_NEAR(preview->transform().localRotation.eulerAngles().y, rest.y, 1e-3)
      << "no drag began on the model";
  preview->BeginDrag();
  preview->DragBy(5);
  EXPECT_GT(std::abs(preview->transform().localRotation.eulerAngles().y - rest.y), 1);
  preview->EndDrag();
  // The model gets six frames to turn back, and half a degree is allowed for what is left of the
  // turn.
  Frames(6);
  EXPECT_NEAR(preview->transform().localRotation.eulerAngles().y, rest.y, 0.5);
}

// What the customiser sells is priced for a balanced game: every creature lays a product worth
// more than the algae it eats and pays itself back within a few dozen eggs; dearer kinds lay
// dearer products; HC prices sit at a steady rate against gold; every look the content sells has
// its variant on both models.
TEST_F(PreviewTest, TheCustomisersPricesAndLooksAreBalancedAndComplete) {
  const Products* catalogue = world->Service<Products>();
  ASSERT_NE(catalogue, nullptr);
  const Products::Product* algae = catalogue->FindProduct(kAlgaeProduct);
  ASSERT_NE(algae, nullptr);
  const int algaeAmount = 5;
  const int feedingCost = algaeAmount * algae->PurchasePrice;
  int lastGold = 0, lastSale = 0;
  ASSERT_GE(preview->CreatureAssets.size(), 3u);
  for (const ScriptableFishCreature& kind : preview->CreatureAssets) {
    const Products::Product* product = catalogue->FindProduct(kind.ProductName);
    ASSERT_NE(product, nullptr) << kind.CreatureName;
    EXPECT_EQ(product->Type, Products::ProductType::CREATURE) << kind.CreatureName;
    EXPECT_GT(product->SalePrice, feedingCost) << kind.CreatureName;
    // A kind has to earn its price back within 40 sales after feeding: if its product sells for 10
    // more than the feed costs, the kind may cost at most 400 gold. The check above keeps this
    // margin positive.
    EXPECT_LE(kind.Gold, 40 * (product->SalePrice - feedingCost)) << kind.CreatureName;
    // The kinds must be listed from cheap to dear for this comparison with the previous one. Equal
    // prices are allowed.
    EXPECT_GE(kind.Gold, lastGold) << kind.CreatureName;
    EXPECT_GE(product->SalePrice, lastSale) << kind.CreatureName;
    lastGold = kind.Gold;
    lastSale = product->SalePrice;
  }
  // Creature kinds are turned into assets and joined to the others, so one loop holds both to the
  // same rules.
  std::vector<CreatureAsset> all = preview->assets;
  for (const auto& kind : preview->CreatureAssets)
    all.push_back(kind.GetAsset());
  NFTObject* previewModel = preview->tokenModel->nFTObject.get();
  for (const CreatureAsset& asset : all) {
    EXPECT_GT(asset.Cash, 0) << asset.Name;
    // Gold must be two to five times the cash price: an asset at 10 cash costs 20 to 50 gold.
    EXPECT_GE(asset.Gold, 2 * asset.Cash) << asset.Name;
    EXPECT_LE(asset.Gold, 5 * asset.Cash) << asset.Name;
    engine::FlatJsonObject pairs;
    std::string why;
    ASSERT_TRUE(ParseAttributes(asset.data, pairs, why)) << asset.Name << ": " << why;
    for (const auto& [key, value] : pairs) {
      INFTProperties* property = previewModel->FindProperty(key);
      ASSERT_NE(property, nullptr) << asset.Name << " " << key;
      // A negative index means the property has no such variant, and loading the look would skip
      // that pair without failing.
      EXPECT_GE(property->GetItemIndex(value), 0) << asset.Name << " " << key << " " << value;
    }
    // A cloth also needs an object of the same name on the preview creature, because previewing
    // finds cloths by name.
    if (asset.Category == AssetCategory::CLOTH) {
      EXPECT_NE(preview->FindCloth(asset.Name), nullptr) << asset.Name;
    }
  }
}

}  // namespace
