#pragma once
// The creature panel of a creature center: three slot icons, the selected creature's name,
// level and about text, a preview of it on a platform, and the customiser, whose lists sell
// skins (the creature kinds), cloths and items for gold or, when gold falls short, HC. Buying for
// an empty slot grants the center a chest; buying for a present creature changes its look.
#include <string>
#include <vector>

#include "core/records/data_structures.h"
#include "creatures/creature_assets.h"
#include "platform/asset_refs.h"
#include "platform/event.h"
#include "ui/content_ui.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace engine
class CreatureAI;
class CreatureCenter;
class CreatureController;

// The name, level and about box.
class CreatureDetailUI : public engine::Component {
 public:
  SEABED_COMPONENT(CreatureDetailUI)
  static void Describe(engine::Fields<CreatureDetailUI>& f);
  engine::Ref<engine::Text> nameText;   // "NameText"
  engine::Ref<engine::Text> levelText;  // "LevelText"
  engine::Ref<engine::Text> aboutText;  // "AboutText"
  engine::Ref<engine::Slider> expBar;   // "ExpBar"
  void SetContent(const DataStructures::CreatureTokenData* record);
};

// One entry of the customise list.
class CustomizeItemUI : public engine::Component {
 public:
  SEABED_COMPONENT(CustomizeItemUI)
  static void Describe(engine::Fields<CustomizeItemUI>& f);
  engine::Event<const CreatureAsset&> OnSelected;
  engine::Ref<engine::Image> render;   // "Icon"
  engine::Ref<engine::Text> cashText;  // "Cash/Amount"
  engine::Ref<engine::Text> goldText;  // "Gold/Amount"
  CreatureAsset asset;
  void SetContent(const CreatureAsset& newAsset);
  void Select();
};

class CreatureUI : public ContentUI {
 public:
  SEABED_COMPONENT(CreatureUI)
  static void Describe(engine::Fields<CreatureUI>& f);

  // One slot icon: its lock, its picture, its selection marker and its background.
  struct SlotIcon {
    engine::Ref<engine::GameObject> locked;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::RectTransform> select;
    engine::Ref<engine::Image> background;
    static void Describe(engine::StructFields<SlotIcon>& f);
  };

  engine::Ref<engine::CanvasGroup> group;            // the panel's fade
  engine::Ref<engine::RectTransform> platform;       // "MainPanel/Content/Platform"
  engine::Ref<engine::RectTransform> soket;          // "MainPanel/Content/Platform/Soket"
  engine::Ref<CreatureController> selectedCreature;  // "MainPanel/Content/Platform/Soket/CreatureFish"
  engine::Ref<engine::RectTransform> menu;           // "MainPanel/Content/Menu"
  engine::Ref<engine::RectTransform> detail;         // "MainPanel/Content/Detail"
  engine::Ref<engine::RectTransform> customize;      // "MainPanel/Content/Customize"
  engine::Ref<engine::RectTransform> buyPanel;       // "MainPanel/Bottom/BuyPanel"
  engine::Ref<engine::RectTransform> cancelBtn;      // "MainPanel/Top/CancelBtn"
  engine::Ref<engine::RectTransform> backBtn;        // "MainPanel/Top/BackBtn"
  engine::Ref<CreatureDetailUI> detailUI;            // "MainPanel/Content/Detail"
  engine::TemplateRef customizeItemUI;
  engine::Ref<engine::GameObject> customizeContent;
  engine::Ref<engine::Image> skinsBtn, clothsBtn, itemsBtn;
  engine::SpriteRef normalSprite, selectedSprite;
  std::vector<SlotIcon> creatureIconContainer;
  engine::Ref<engine::RectTransform> focusTransform;
  engine::Vector3 customizeRot{};
  engine::SpriteRef selectedBackground, idleBackground;
  engine::Ref<engine::GameObject> customizeView, inventoryView, aboutView, buyView, openView;
  engine::Ref<engine::Text> goldText, cashText;

  CreatureCenter* creatureCenter = nullptr;
  int selectedCreatureIndex = 1;
  CreatureAsset currentSelectedAsset;
  bool hasSelectedAsset = false;
  std::vector<engine::Ref<CustomizeItemUI>> items;
  bool customizing = false;

  void Show();
  void Hide(bool tutorial);
  void Close() { Hide(true); }
  void SelectCreatureContainer(int id);
  void Buy();
  void OpenChest();
  void ShowCustomize();
  void HideCustomize();
  void OnBack() { HideCustomize(); }
  void SetCustomizeContent(const std::string& category);
  void ItemClickEvent(const CreatureAsset& asset);
  void TryBuyContent();
  void CancelBuy();
  void SetContent();
  void UpdateCreatureSelector();
  engine::SpriteRef CreatureTokenCustomizerRender(int id) const;

  CreatureController* SelectedCreature() const { return selectedCreature.get(); }
  CreatureAI* CurrentSelectedCreature() const;

  static constexpr const char* kEventName = "Creature";
  static constexpr float kFadeSeconds = 0.25f;

  void Awake() override;

 private:
  void ClearItems();
  void SetTab(engine::Image* button, bool selected);
  engine::Vector2 platformRestPosition_{};
  engine::Vector3 platformRestRotation_{};
  engine::Vector2 menuRest_{}, detailRest_{};
};
