#pragma once
// The level-up panel: it celebrates the new level, lists what the level unlocks (the shop items
// and products whose required level is the new level) and the rewards of the level's entry in
// LevelEvent, and on Claim sends each reward flying from its tile to its HUD counter.
//
// The rewards are credited as Claim is pressed, in one action of the record journal, and the
// pickups then only show them landing, so a kill during their flight loses nothing. Rewards
// still unclaimed when the application is paused or quits are credited by their kind (a resource
// through the wallet, XP by the level rules, a product into the inventory) and then forgotten,
// so a later Claim pays nothing twice. A level-up that comes while the panel is open (an XP
// reward that fills the next level's bar, say) waits and is shown when the panel has closed.
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/asset_refs.h"
#include "platform/component.h"
#include "rewards/level_event.h"
#include "ui/content_ui.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine
class AudioManager;
class RewardItem;
class UnlockItem;

class LevelUpUI : public ContentUI {
 public:
  SEABED_COMPONENT(LevelUpUI)
  static void Describe(engine::Fields<LevelUpUI>& f);
  static constexpr const char* kEventName = "Level";

  using Reward = LevelEvent::Event::Reward;

  // An icon for a reward that is no product, by its name ("XP", "Energy" ...).
  struct ResourceIcon {
    std::string Name;
    engine::SpriteRef Icon;
    static void Describe(engine::StructFields<ResourceIcon>& f);
  };

  engine::TemplateRef unlockItem;                    // the unlock tile (an UnlockItem)
  engine::TemplateRef rewardItem;                    // the reward tile (a RewardItem)
  engine::Ref<engine::RectTransform> rewardContent;  // "Panel/RewardPanel/Bar/Viewport/Content": the tiles
  engine::Ref<engine::RectTransform> panelView;      // "Panel/LevelUpPanel/Badge"
  engine::Ref<engine::RectTransform> upView;         // "Panel/LevelUpPanel/Title"
  engine::Ref<engine::Text> levelText;               // "Panel/LevelUpPanel/Badge/Level"
  engine::Ref<engine::GameObject> confettiEffect;    // "Confetti"
  engine::Ref<engine::GameObject> startEffect;       // "Panel/LevelUpPanel/Shine"
  engine::SpriteRef goldIcon;
  engine::SpriteRef hcIcon;
  std::vector<ResourceIcon> resourceIcons;
  engine::Ref<engine::Button> claimBtn;             // "Panel/ClaimBtn"
  engine::Ref<engine::CanvasGroup> background;      // "Background"
  engine::Ref<engine::CanvasGroup> mainBackground;  // "MainBackground"
  engine::Ref<engine::CanvasGroup> rewardView;      // "Panel/RewardPanel"
  engine::Ref<engine::ScrollRect> rewardBar;        // "Panel/RewardPanel/Bar"
  engine::Ref<engine::RectTransform> levelUpPanel;  // "Panel/LevelUpPanel"
  engine::Ref<engine::RectTransform> topSoket;      // "Panel/TopSoket"
  engine::Ref<engine::RectTransform> claimView;     // "Panel/ClaimBtn"
  // The flight speed of the rewards' pickups.
  float pickupSpeed = 160;

  const LevelEvent::Event* levelEvent = nullptr;
  int level = 0;  // the level shown
  std::vector<engine::Ref<engine::Component>> contentRewards;
  // The unclaimed rewards with their tiles, in table order.
  std::vector<std::pair<Reward, engine::Ref<RewardItem>>> rewardList;
  // Level-ups that came while the panel was open, shown in turn after it closes.
  std::deque<int> pendingLevels;

  // Opens for the player's current level; while the panel is open, the level waits its turn.
  void Show();
  void Claim();
  void Hide();
  void SetContent();
  void SetRewards();
  void ClearRewards();
  void ShowRewardPanel();
  // The icon of a reward tile: the product's, else the gold icon for "Gold", an icon of
  // `resourceIcons`, else the HC icon.
  engine::SpriteRef IconOf(const std::string& name) const;
  AudioManager* SFX() const;

  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  void ShowLevel(int newLevel);
  void CreditUnclaimed();
  void StopCamera();
  bool closing_ = false;
};
