#pragma once
// The reward panel: a treasure chest hands out a bundle of rewards one at a time, then a summary
// of the whole bundle offers Claim and, when allowed, a rewarded advertisement for one extra
// reward. Bundles come from the order chest's sequence (Rewards::GetEvent, the Space key and the
// order board), or from any giver with its own bundle (the daily tasks, the appointments):
//
//   Rewards::Event bundle;
//   bundle.Rewards.push_back({"Gold", {"icon_gold"}, {}, 300});
//   RecordAction action(world());          // the giver's own record and the bundle, as one
//   if (RewardUI* panel = RewardUI::Of(world())) {
//     panel->Show(bundle, /*showAds=*/false);
//     panel->OnClosed.Add(this, [this] { ... }, "RewardClosed");
//   }
//
// The whole bundle is credited when the panel opens, in one action of the record journal with
// the sequence's counter (and, for a Hopling, the registry), so no quit, pause or kill while the
// chest is opened can lose a reward or give one twice; the chest then shows each reward in turn.
// The creature is told to come into view when the panel closes. The advertisement's reward is
// taken once, on the first tap of its button.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/event.h"
#include "rewards/rewards.h"
#include "ui/content_ui.h"
#include "ui/screens.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
struct AdInfo;
struct AdReward;
}  // namespace engine
class AudioManager;
class RewardItem;
class RewardUI;

class Chest : public engine::Component {
 public:
  SEABED_COMPONENT(Chest)
  static void Describe(engine::Fields<Chest>& f);

  engine::Ref<engine::GameObject> remainingPanel;  // "RemainingPanel"
  engine::Ref<engine::Text> remainingText;         // "RemainingPanel/Text"
  engine::Ref<engine::Text> rewardNameText;        // "RewardName"
  engine::Ref<engine::Text> amountText;            // "Amount"
  engine::Ref<engine::RectTransform> soket;        // "Content/Soket": where the reward is shown
  engine::Ref<engine::Image> model;                // "Content/Soket/Model": a reward without a Template
  engine::Ref<engine::CanvasGroup> content;        // "Content": the shown reward's fading group
  engine::Ref<engine::GameObject> confettiEffect;  // "Confetti"
  engine::Ref<engine::GameObject> sparkleEffect;   // "Sparkle"
  engine::Ref<engine::RectTransform> body;         // "Body": the chest itself, shaken as it opens
  engine::Ref<RewardUI> panel;                     // the reward panel it belongs to

  // The chest's motion, in seconds: from appearing to the first reward, and from a tap to the
  // next one (it shakes, then bursts open).
  float appearSeconds = 0.6f;
  float openSeconds = 0.5f;

  engine::Ref<engine::GameObject> reward;  // the shown reward's model, made from its Template
  std::optional<Rewards::Event::RewardItem> currentReward;
  std::vector<Rewards::Event::RewardItem> rewards;
  std::optional<Rewards::Event::RewardItem> adsReward;
  int index = 0;
  bool ready = false;

  // A new bundle: index 0, not ready; the chest appears and shows the first reward.
  void SetContent(std::vector<Rewards::Event::RewardItem> bundle,
                  std::optional<Rewards::Event::RewardItem> adsItem);
  // A tap: the next reward, or after the last one the summary; nothing while not ready.
  void NextReward();
  // Shows the reward at `index` (nothing when the bundle is used up).
  void ShowReward();
  void PlayBrawling();
  void PlayConfetti();
  void ClearReward();
  void CloseChest();
  int Remaining() const { return static_cast<int>(rewards.size()) - index; }

  std::string MotionTag() const { return "Chest_" + std::to_string(GetInstanceID()); }
};

class RewardUI : public ContentUI, public IRewardUI {
 public:
  SEABED_COMPONENT(RewardUI)
  static void Describe(engine::Fields<RewardUI>& f);
  static constexpr const char* kEventName = "Reward";

  // The world's reward panel (under the UI root), or null.
  static RewardUI* Of(engine::World& world);

  // Raised when the summary leaves (Claim or the advertisement's reward taken).
  engine::Event<> OnClosed;

  engine::TemplateRef rewardItem;                  // the summary tile (a RewardItem)
  engine::Ref<engine::RectTransform> content;      // "RewardContent/Rewards/Content": the tiles
  engine::Ref<engine::RectTransform> contentTop;   // "RewardContent/Top"
  engine::Ref<engine::RectTransform> rewardsRect;  // "RewardContent/Rewards"
  engine::Ref<engine::CanvasGroup> contentBG;      // "RewardContent/ContentBG"
  engine::Ref<engine::RectTransform> adsButton;    // "RewardContent/AdsBtn"
  engine::Ref<engine::RectTransform> claimButton;  // "RewardContent/ClaimBtn"
  engine::Ref<engine::GameObject> adsPanel;        // "AdsPanel"
  engine::Ref<engine::RectTransform> adsContent;   // "AdsPanel/Content"
  engine::Ref<engine::Image> rewardRender;         // "AdsPanel/Content/Render"
  engine::Ref<engine::Text> rewardText;            // "AdsPanel/Content/Amount"
  std::string adsId;                               // the rewarded advertisement unit
  engine::Ref<engine::GameObject> rewardPanel;     // "Panel/RewardPanel"
  engine::Ref<engine::GameObject> rewardContent;   // "RewardContent"
  engine::Ref<engine::CanvasGroup> background;     // "Background"
  engine::Ref<Chest> chest;                        // "Panel/RewardPanel/Chest"

  std::vector<engine::Ref<RewardItem>> rewardItems;
  std::optional<Rewards::Event::RewardItem> adsReward;
  // The creature the shown bundle gave, told to come into view when the panel closes.
  engine::Ref<engine::Component> givenCreature;

  // Opens with the next bundle of the order sequence; nothing when it is used up.
  void Show(bool showAds) override;
  // Opens with a given bundle (credited at once, see above); nothing while shown.
  void Show(const Rewards::Event& newEventRewards, bool showAds);
  void Hide();
  void ShowADS();
  void ShowADSPanel();
  void HideADSPanel();
  void GetADSReward();
  void ShowRewardContent(std::optional<Rewards::Event::RewardItem> ads);
  void SetRewardContent();
  void ClearItems();
  AudioManager* SFX() const;

  void Awake() override;
  void Start() override;

 private:
  void Open(std::vector<Rewards::Event::RewardItem> bundle, bool showAds);
  void OnAdReward(const std::string& unitId);
  bool closing_ = false;
};
