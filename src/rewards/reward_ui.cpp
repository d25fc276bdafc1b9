/*
 * Credits a bundle of rewards, plays it out of a chest one tap at a time, then shows a summary
 * that can add one advertised reward. Both Show overloads lead to Open, which credits everything
 * and fades the background in before giving the bundle to Chest::SetContent. Each tap runs
 * NextReward, and after the last reward the chest passes the drawn extra to ShowRewardContent.
 * Hide plays everything out and resets the state. Chest motion runs under MotionTag, the panel's
 * entrance under ShowTag and its exit under HideTag, so each group can be killed alone. Delayed
 * callbacks that act on the chest or panel must check it still exists and is shown.
 */
#include "rewards/reward_ui.h"

#include "core/audio_manager.h"
#include "core/hooks.h"
#include "core/player_manager.h"
#include "core/records/data_manager.h"
#include "creatures/hopling_ai.h"
#include "platform/ads/ad_service.h"
#include "platform/anim/transform_tweens.h"
#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tweens.h"
#include "platform/world.h"
#include "rewards/reward_items.h"
#include "shop/ads_manager.h"
#include "trading/order_center.h"
#include "ui/ui_controller.h"

namespace {
// The panel's own sounds (its SFX child): opening, a reward bursting out, the summary, closing.
constexpr int kSoundOpen = 0;
constexpr int kSoundReward = 1;
constexpr int kSoundSummary = 2;
constexpr int kSoundClose = 3;

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}
// For parts held as components: callers pass `.get()`, which picks this overload, and the part's
// whole object is switched. A null part is skipped, as in the overload above, so a scene may leave
// parts out.
void SetActive(engine::Component* part, bool active) {
  if (part) part->gameObject->SetActive(active);
}
}  // namespace

// Chest ---------------------------------------------------------------------------------------------

void Chest::Describe(engine::Fields<Chest>& f) {
  f.part("remainingPanel", &Chest::remainingPanel, "RemainingPanel");
  f.part("remainingText", &Chest::remainingText, "RemainingPanel/Text");
  f.part("rewardNameText", &Chest::rewardNameText, "RewardName");
  f.part("amountText", &Chest::amountText, "Amount");
  f.part("soket", &Chest::soket, "Content/Soket");
  f.part("model", &Chest::model, "Content/Soket/Model");
  f.part("content", &Chest::content, "Content");
  f.part("confettiEffect", &Chest::confettiEffect, "Confetti", engine::Part::Optional);
  f.part("sparkleEffect", &Chest::sparkleEffect, "Sparkle", engine::Part::Optional);
  f.part("body", &Chest::body, "Body");
  f.add("panel", &Chest::panel);
  f.add("appearSeconds", &Chest::appearSeconds);
  f.add("openSeconds", &Chest::openSeconds);
  f.property("index", [](const Chest& c) { return c.index; });
  f.property("ready", [](const Chest& c) { return c.ready; });
  f.property("count", [](const Chest& c) { return static_cast<int>(c.rewards.size()); });
  f.property("current",
             [](const Chest& c) { return c.currentReward ? c.currentReward->Name : std::string(); });
  f.method("NextReward", &Chest::NextReward);
}

// Resets everything a former bundle left, then starts the entrance. With the default appearSeconds
// of 0.6 the body grows for 0.36 s, rests, and bursts at 0.6 s with the first reward.
void Chest::SetContent(std::vector<Rewards::Event::RewardItem> bundle,
                       std::optional<Rewards::Event::RewardItem> adsItem) {
  // Must come first: a burst still pending from the former bundle would otherwise call ShowReward
  // on the new one and move index on too early.
  world().tweens.Kill(MotionTag());
  ClearReward();
  rewards = std::move(bundle);
  adsReward = std::move(adsItem);
  currentReward.reset();
  index = 0;
  ready = false;
  SetActive(remainingPanel, false);
  SetActive(amountText.get(), false);
  SetActive(confettiEffect, false);
  SetActive(sparkleEffect, false);
  if (rewardNameText) rewardNameText->text.clear();
  // The chest drops in; as it lands it bursts open with the first reward.
  if (body) {
    body->transform().localScale = {0, 0, 1};
    engine::ScaleTo(body->transform(), 1.0f, appearSeconds * 0.6f)
        ->SetEase(engine::Ease::OutBack)
        .SetId(MotionTag());
  }
  engine::Ref<Chest> self = this;
  world()
      .tweens
      .Delay(this, appearSeconds,
             [self] {
               if (!self) return;
               // The first reward comes without PlayConfetti, so neither its sound nor its effect
               // plays here; there is no previous reward to clear either.
               self->PlayBrawling();
               self->ShowReward();
             })
      ->SetId(MotionTag());
}

// Works as a gate: `ready` is dropped at once and only ShowReward raises it again, so taps during
// the shake are ignored and cannot skip a reward.
void Chest::NextReward() {
  if (!ready) return;
  SetActive(remainingPanel, false);
  SetActive(amountText.get(), false);
  // index already points past the shown reward, so 0 left means the last one has been seen. The
  // extra reward is only passed on here; it is not credited.
  if (Remaining() <= 0) {
    ready = false;
    if (panel) panel->ShowRewardContent(adsReward);
    return;
  }
  ready = false;
  // "Open": the chest shakes, bursts (the previous reward goes) and the next one comes out.
  if (body) {
    engine::Transform& t = body->transform();
    // Three turns (to 8, to -8, back to 0 degrees) of a quarter of openSeconds each: with 0.5 s
    // that is 0.375 s, which ends before the burst at 0.5 s.
    engine::LocalRotateTo(t, {0, 0, 8}, openSeconds * 0.25f)->SetId(MotionTag()).OnComplete([this] {
      if (body)
        engine::LocalRotateTo(body->transform(), {0, 0, -8}, openSeconds * 0.25f)
            ->SetId(MotionTag())
            .OnComplete([this] {
              if (body)
                engine::LocalRotateTo(body->transform(), {0, 0, 0}, openSeconds * 0.25f)->SetId(MotionTag());
            });
    });
  }
  engine::Ref<Chest> self = this;
  world()
      .tweens
      .Delay(this, openSeconds,
             [self] {
               if (!self) return;
               self->PlayBrawling();
               // Must run before ShowReward: PlayConfetti clears the previous reward, and in the
               // other order it would destroy the model just made and hide the content.
               self->PlayConfetti();
               self->ShowReward();
             })
      ->SetId(MotionTag());
}

// Fills in the texts, builds the model or falls back to the sprite, then moves index on and lets
// taps in again. Expects the previous reward to be cleared already, since `reward` being set
// decides whether the sprite is hidden.
void Chest::ShowReward() {
  if (index < 0 || index >= static_cast<int>(rewards.size())) return;
  const Rewards::Event::RewardItem& item = rewards[static_cast<size_t>(index)];
  if (amountText) {
    amountText->text = "x" + std::to_string(item.Amount);
    // An amount of 0 or less hides the text, so "x0" is not seen for a reward that has no count.
    SetActive(amountText.get(), item.Amount > 0);
  }
  // The bundle was credited as a whole when the panel opened: the chest only shows it.
  currentReward = item;
  if (rewardNameText) rewardNameText->text = item.Name;
  // Moved on before Remaining() is read below, so the count leaves out the reward now on show: in
  // a bundle of 3, the first shows "Remaining Items: x2" and the last shows no panel.
  ++index;
  engine::Transform* shown = nullptr;
  if (!item.Template.empty() && soket) {
    std::string error;
    if (engine::GameObject* made = world().Instantiate(item.Template.name, soket->gameObject, &error)) {
      reward = made;
      shown = &made->transform;
    } else {
      // A template that cannot be made is not fatal: `reward` stays null, so the Render sprite
      // below stands in for the model and the sequence goes on.
      engine::Log::Line("Chest: cannot show \"" + item.Template.name + "\": " + error);
    }
  }
  if (model) {
    model->sprite = item.Render;
    model->gameObject->SetActive(!reward);
    if (!reward) shown = &model->transform();
  }
  // Either the new model or the sprite grows from nothing. It stays null when there is no model
  // and no sprite part.
  if (shown) {
    shown->localScale = {0, 0, 1};
    engine::ScaleTo(*shown, 1.0f, 0.3f)->SetId(MotionTag());
  }
  if (content) engine::TweenAlpha(*content, 1, 0.5f)->SetId(MotionTag());
  SetActive(sparkleEffect, true);
  ready = true;
  if (const int left = Remaining(); left > 0 && remainingPanel) {
    remainingPanel->SetActive(true);
    remainingPanel->transform.localScale = {0, 0, 1};
    engine::ScaleTo(remainingPanel->transform, 1.0f, 0.3f)->SetEase(engine::Ease::OutBack).SetId(MotionTag());
    if (remainingText) remainingText->text = "Remaining Items: x" + std::to_string(left);
  }
}

// Squashes the body to 1.15 wide and 0.85 high at once, then lets it spring back to full size,
// which reads as the burst.
void Chest::PlayBrawling() {
  if (!body) return;
  engine::Transform& t = body->transform();
  t.localScale = {1.15f, 0.85f, 1};
  engine::ScaleTo(t, 1.0f, 0.25f)->SetEase(engine::Ease::OutBack).SetId(MotionTag());
}

// Needs the panel only for the sound. The clearing at the end happens even when the chest has no
// confetti part.
void Chest::PlayConfetti() {
  if (panel) {
    if (AudioManager* sfx = panel->SFX()) sfx->PlayOneShot(kSoundReward);
  }
  if (confettiEffect) {
    confettiEffect->SetActive(true);
    engine::Transform& t = confettiEffect->transform;
    t.localScale = {0.2f, 0.2f, 1};
    engine::ScaleTo(t, 1.0f, 0.4f)->SetEase(engine::Ease::OutBack).SetId(MotionTag());
  }
  ClearReward();
}

// Can be called repeatedly, since a null `reward` is skipped. Setting alpha to 0 also gives
// ShowReward's fade its starting point, so the next reward does not appear at full strength.
void Chest::ClearReward() {
  if (content) content->alpha = 0;
  if (engine::GameObject* made = reward.get()) world().Destroy(made);
  reward = nullptr;
}

// The kill comes first so that no pending burst shows a reward after the panel has closed. The
// creature waits until now to take the focus, because the panel covered the world; the reference
// is then dropped so the next closing does not focus it again.
void Chest::CloseChest() {
  world().tweens.Kill(MotionTag());
  ClearReward();
  ready = false;
  if (panel && panel->givenCreature) {
    if (auto* hopling = dynamic_cast<HoplingAI*>(panel->givenCreature.get())) hopling->Focus();
    panel->givenCreature = nullptr;
  }
}

// RewardUI ------------------------------------------------------------------------------------------

void RewardUI::Describe(engine::Fields<RewardUI>& f) {
  DescribeBase(f);
  f.add("rewardItem", &RewardUI::rewardItem);
  f.part("content", &RewardUI::content, "RewardContent/Rewards/Content");
  f.part("contentTop", &RewardUI::contentTop, "RewardContent/Top");
  f.part("rewardsRect", &RewardUI::rewardsRect, "RewardContent/Rewards");
  f.part("contentBG", &RewardUI::contentBG, "RewardContent/ContentBG");
  f.part("adsButton", &RewardUI::adsButton, "RewardContent/AdsBtn");
  f.part("claimButton", &RewardUI::claimButton, "RewardContent/ClaimBtn");
  f.part("adsPanel", &RewardUI::adsPanel, "AdsPanel");
  f.part("adsContent", &RewardUI::adsContent, "AdsPanel/Content");
  f.part("rewardRender", &RewardUI::rewardRender, "AdsPanel/Content/Render");
  f.part("rewardText", &RewardUI::rewardText, "AdsPanel/Content/Amount");
  f.add("adsId", &RewardUI::adsId);
  f.part("rewardPanel", &RewardUI::rewardPanel, "Panel/RewardPanel");
  f.part("rewardContent", &RewardUI::rewardContent, "RewardContent");
  f.part("background", &RewardUI::background, "Background");
  f.part("chest", &RewardUI::chest, "Panel/RewardPanel/Chest");
  f.property("tiles", [](const RewardUI& r) { return static_cast<int>(r.rewardItems.size()); });
  f.property("hasAdsReward", [](const RewardUI& r) { return r.adsReward.has_value(); });
  f.method("Hide", &RewardUI::Hide);
  f.method("ShowADS", &RewardUI::ShowADS);
  f.method("GetADSReward", &RewardUI::GetADSReward);
}

RewardUI* RewardUI::Of(engine::World& world) {
  UIController* ui = UIController::Of(world);
  return ui ? ui->Screen<RewardUI>() : nullptr;
}

void RewardUI::Awake() {
  ContentUI::Awake();
  // The chest needs this link to reach the summary: without it, the tap after the last reward
  // would clear `ready` and lead nowhere.
  if (chest) chest->panel = this;
}

void RewardUI::Start() {
  engine::AdService& ads = world().Get<engine::AdService>();
  ads.rewarded.events.rewardReceived.Add(
      this,
      [this](const std::string& unit, const engine::AdReward&, const engine::AdInfo&) { OnAdReward(unit); },
      "RewardUI.AdReward");
}

// Searched for at each call and may be null, so every caller tests the result before playing a
// sound.
AudioManager* RewardUI::SFX() const {
  return gameObject->GetComponentInChildren<AudioManager>(true);
}

void RewardUI::Show(bool showAds) {
  // Tested before GetEvent, which moves the sequence's counter: asking while the panel is shown
  // would use up a bundle nobody receives.
  if (isShow()) return;
  Rewards* table = world().Service<Rewards>();
  if (!table) return;
  // The counter, the bundle's credits and the creature are kept as one.
  RecordAction action(world());
  const Rewards::Event* next = table->GetEvent();
  if (!next || next->Rewards.empty()) {
    engine::Log::Line("Rewards: no order chest bundle left to hand out");
    return;
  }
  // GetEvent has only changed the counter in memory. Saving it inside the same action as the
  // credits in Open keeps the two together.
  if (PlayerManager* player = world().Service<PlayerManager>()) player->SaveData();
  Open(next->Rewards, showAds);
}

void RewardUI::Show(const Rewards::Event& newEventRewards, bool showAds) {
  // An empty bundle has no chest to open and no summary to close.
  if (isShow() || newEventRewards.Rewards.empty()) return;
  // Open does the crediting, so the action has to be held before the call. The sequence's counter
  // is not touched on this path.
  RecordAction action(world());
  Open(newEventRewards.Rewards, showAds);
}

// Takes the bundle by value, because it outlives the caller: it is credited here and then moved
// into the delayed reveal.
void RewardUI::Open(std::vector<Rewards::Event::RewardItem> bundle, bool showAds) {
  // Every reward is credited now, once: the chest shows them one by one.
  engine::GameObject* spawn = nullptr;
  if (OrderCenter* center = world().FindObjectOfType<OrderCenter>()) spawn = center->SpawnPoint.get();
  const engine::Vector3 at = spawn ? spawn->transform.position() : engine::Vector3{};
  for (const Rewards::Event::RewardItem& item : bundle) {
    // The position is passed only if there is a spawn point, so a creature is not moved to the
    // zero default. If a bundle gives several creatures, the last one is kept for the focus.
    if (CreaturePlacement* creature =
            RewardGrant::Credit(world(), item.Name, item.Amount, spawn ? &at : nullptr))
      givenCreature = creature;
  }
  // The advertisement is loaded when a panel that offers it opens: it is ready by the summary.
  if (showAds && !adsId.empty()) {
    engine::AdService& ads = world().Get<engine::AdService>();
    if (ads.isInitialized() && !ads.rewarded.IsReady(adsId)) ads.rewarded.Load(adsId);
  }
  closing_ = false;
  // Must precede the reveal, which gives up when the panel is not shown; without a background the
  // reveal runs at once, further down.
  SetIsShow(true);
  if (canvas) canvas->SetEnabled(true);
  PauseCameraControl(world(), true);
  if (AudioManager* sfx = SFX()) sfx->PlayOneShot(kSoundOpen);
  SetActive(rewardContent, false);
  SetActive(adsPanel, false);
  SetActive(rewardPanel, false);
  adsReward.reset();
  // The slide out is set to 1.2 s while the panel counts as closed after 0.4 s, so a quick
  // reopening could still find exit tweens moving the same parts.
  world().tweens.Kill(HideTag());
  engine::Ref<RewardUI> self = this;
  auto reveal = [self, showAds, bundle = std::move(bundle)]() mutable {
    // The panel may be gone or hidden by the time the background's 0.3 s fade ends.
    if (!self || !self->isShow()) return;
    SetActive(self->rewardPanel, true);
    std::optional<Rewards::Event::RewardItem> ads;
    if (showAds) {
      if (Rewards* table = self->world().Service<Rewards>()) {
        // Drawn once per opening and copied, so the chest and the summary offer the same reward
        // and do not depend on the table's own entry.
        if (const Rewards::Event::RewardItem* drawn = table->GetADSEvent()) ads = *drawn;
      }
    }
    if (Chest* c = self->chest.get()) {
      // The summary switches the chest off, so it has to be switched on again for each new bundle.
      c->gameObject->SetActive(true);
      c->SetContent(std::move(bundle), std::move(ads));
    }
  };
  if (background) {
    engine::TweenAlpha(*background, 1, 0.3f)->SetId(ShowTag()).OnComplete(std::move(reveal));
  } else {
    reveal();
  }
  ShowEvent.Invoke(kEventName, true);
}

// Swaps the chest for the summary. The advertisement's button appears only when a reward was drawn
// and no tutorial is running.
void RewardUI::ShowRewardContent(std::optional<Rewards::Event::RewardItem> ads) {
  adsReward = std::move(ads);
  const bool tutorial = GameHooks::Of(world()).tutorialRunning();
  SetActive(adsButton.get(), adsReward.has_value() && !tutorial);
  if (AudioManager* sfx = SFX()) sfx->PlayOneShot(kSoundSummary);
  // Reads the chest's `rewards`, which still holds the whole bundle because taps move only the
  // index.
  SetRewardContent();
  SetActive(rewardPanel, false);
  SetActive(chest.get(), false);
  SetActive(rewardContent, true);
  SetActive(contentTop.get(), true);
  SetActive(rewardsRect.get(), true);
  if (contentBG) {
    contentBG->alpha = 0;
    engine::TweenAlpha(*contentBG, 1, 0.3f)->SetId(ShowTag());
  }
  if (contentTop) {
    contentTop->anchoredPosition = {0, 200};
    engine::TweenAnchoredPosition(*contentTop, {0, -60}, 0.6f)
        ->SetEase(engine::Ease::OutBack)
        .SetId(ShowTag());
  }
  if (rewardsRect) {
    rewardsRect->anchoredPosition = {0, -800};
    engine::TweenAnchoredPosition(*rewardsRect, {0, 0}, 0.6f)
        ->SetEase(engine::Ease::OutBack)
        .SetId(ShowTag());
  }
  for (engine::RectTransform* button : {claimButton.get(), adsButton.get()}) {
    if (!button) continue;
    button->transform().localScale = {0, 0, 1};
    engine::ScaleTo(button->transform(), 1.0f, 0.6f)
        ->SetDelay(0.2f)
        .SetEase(engine::Ease::OutBack)
        .SetId(ShowTag());
  }
}

// A tile may already be gone with its parent, hence the test; the list is emptied in either case.
void RewardUI::ClearItems() {
  for (const auto& tile : rewardItems) {
    if (tile) world().Destroy(tile->gameObject);
  }
  rewardItems.clear();
}

void RewardUI::SetRewardContent() {
  ClearItems();
  if (!chest || !content) return;
  for (const Rewards::Event::RewardItem& item : chest->rewards) {
    std::string error;
    engine::GameObject* made = world().Instantiate(rewardItem.name, content->gameObject, &error);
    RewardItem* tile = made ? made->GetComponent<RewardItem>() : nullptr;
    if (!tile) {
      engine::Log::Line("RewardUI: cannot make a summary tile from \"" + rewardItem.name + "\": " + error);
      // An object made from a template without a RewardItem would stay in the list as a blank
      // entry, so it is destroyed and the reward skipped. It was credited already; only its tile
      // is lacking.
      if (made) world().Destroy(made);
      continue;
    }
    tile->SetContent(item.Render, item.Amount);
    rewardItems.emplace_back(tile);
  }
}

// Leaves in two steps: OnClosed is raised after 0.05 s, while isShow() still holds, and the panel
// is really closed after 0.4 s. A handler of OnClosed that calls Show at once therefore gets
// nothing.
void RewardUI::Hide() {
  // A second tap while it closes (Claim, or the advertisement's button) does nothing.
  if (!isShow() || closing_) return;
  closing_ = true;
  // Entrance tweens still running would pull the same parts back in while they leave.
  world().tweens.Kill(ShowTag());
  if (AudioManager* sfx = SFX()) sfx->PlayOneShot(kSoundClose);
  if (chest) chest->ClearReward();
  for (engine::RectTransform* button : {claimButton.get(), adsButton.get()}) {
    if (button) engine::ScaleTo(button->transform(), 0.0f, 0.1f)->SetId(HideTag());
  }
  if (contentTop)
    engine::TweenAnchoredPosition(*contentTop, {0, 200}, 1.2f)
        ->SetEase(engine::Ease::OutBack)
        .SetId(HideTag());
  if (rewardsRect)
    engine::TweenAnchoredPosition(*rewardsRect, {0, -800}, 1.2f)
        ->SetEase(engine::Ease::OutBack)
        .SetId(HideTag());
  engine::Ref<RewardUI> self = this;
  world()
      .tweens
      .Delay(this, 0.05f,
             [self] {
               if (!self) return;
               SetActive(self->contentTop.get(), false);
               SetActive(self->rewardsRect.get(), false);
               self->OnClosed.Invoke();
             })
      ->SetId(HideTag());
  auto closed = [self] {
    if (!self) return;
    if (self->chest) self->chest->CloseChest();
    SetActive(self->rewardPanel, false);
    SetActive(self->rewardContent, false);
    SetActive(self->adsPanel, false);
    // isShow and closing_ are released together at the end, so the panel accepts neither a new
    // bundle nor a second Hide before then.
    self->SetIsShow(false);
    self->closing_ = false;
    if (self->canvas) self->canvas->SetEnabled(false);
    PauseCameraControl(self->world(), false);
    self->ShowEvent.Invoke(kEventName, false);
  };
  if (background) {
    engine::TweenAlpha(*background, 0, 0.4f)->SetId(HideTag()).OnComplete(std::move(closed));
  } else {
    // Without a background to fade, a plain delay of the same 0.4 s keeps the timing and still
    // runs the clean-up.
    world().tweens.Delay(this, 0.4f, std::move(closed))->SetId(HideTag());
  }
}

void RewardUI::ShowADS() {
  if (!isShow() || closing_ || !adsReward || adsId.empty()) return;
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewardAd(adsId);
}

void RewardUI::OnAdReward(const std::string& unitId) {
  // The event reports every rewarded unit, so those of other screens are filtered out, as is a
  // reward that arrives once the panel is closing.
  if (unitId != adsId || !isShow() || closing_) return;
  ShowADSPanel();
}

// Only presents the reward; the credit waits for GetADSReward. The advertisement's button goes, so
// the offer cannot be started again.
void RewardUI::ShowADSPanel() {
  if (!adsReward) return;
  if (rewardText) rewardText->text = "x" + std::to_string(adsReward->Amount);
  if (rewardRender) rewardRender->sprite = adsReward->Render;
  SetActive(adsPanel, true);
  SetActive(adsButton.get(), false);
  if (adsContent) {
    adsContent->transform().localScale = {0, 0, 1};
    engine::ScaleTo(adsContent->transform(), 1.0f, 0.3f)->SetEase(engine::Ease::OutBack).SetId(ShowTag());
  }
}

void RewardUI::GetADSReward() {
  // Taken once: the reward is gone from the panel before anything else happens, so a second tap
  // while the panel fades finds nothing to take.
  if (!adsReward || !isShow() || closing_) return;
  const Rewards::Event::RewardItem taken = *adsReward;
  adsReward.reset();
  {
    // The block ends the action right after the credit, before any closing motion starts.
    RecordAction action(world());
    RewardGrant::Credit(world(), taken.Name, taken.Amount);
  }
  // The shrink runs under HideTag, and Hide kills only ShowTag, so it survives the call below.
  HideADSPanel();
  Hide();
}

// Shrinks the content over 0.3 s and then switches the panel off; without content there is nothing
// to animate and it goes at once.
void RewardUI::HideADSPanel() {
  if (!adsContent) {
    SetActive(adsPanel, false);
    return;
  }
  engine::Ref<RewardUI> self = this;
  engine::ScaleTo(adsContent->transform(), 0.0f, 0.3f)->SetId(HideTag()).OnComplete([self] {
    if (self) SetActive(self->adsPanel, false);
  });
}
