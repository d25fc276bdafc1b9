/*
 * Runs the level-up panel as two chains of tweens, one that opens it and one that closes it, each
 * under its own tag so that either can stop the other. Opening resets every view, plays the title
 * and only then builds the tiles, which also fills the list of unclaimed rewards. Claim empties
 * that list, credits it and starts the closing chain. The end of that chain frees the camera and
 * either shows the next waiting level or moves on to the advertisement or tutorial. Callbacks hold
 * a Ref to the panel and check it, since the panel may be gone when they run.
 */
#include "rewards/level_up_ui.h"

#include "core/audio_manager.h"
#include "core/game_manager.h"
#include "core/hooks.h"
#include "core/object_pooler.h"
#include "core/player_manager.h"
#include "core/products.h"
#include "core/records/data_manager.h"
#include "platform/anim/transform_tweens.h"
#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_tweens.h"
#include "platform/world.h"
#include "rewards/reward_items.h"
#include "rewards/rewards.h"
#include "shop/ads_manager.h"
#include "shop/store.h"
#include "ui/item.h"

namespace {
constexpr int kSoundOpen = 0;
constexpr int kSoundClaim = 1;
}  // namespace

void LevelUpUI::ResourceIcon::Describe(engine::StructFields<ResourceIcon>& f) {
  f.add("Name", &ResourceIcon::Name);
  f.add("Icon", &ResourceIcon::Icon);
}

void LevelUpUI::Describe(engine::Fields<LevelUpUI>& f) {
  DescribeBase(f);
  f.add("unlockItem", &LevelUpUI::unlockItem);
  f.add("rewardItem", &LevelUpUI::rewardItem);
  f.part("rewardContent", &LevelUpUI::rewardContent, "Panel/RewardPanel/Bar/Viewport/Content");
  f.part("panelView", &LevelUpUI::panelView, "Panel/LevelUpPanel/Badge");
  f.part("upView", &LevelUpUI::upView, "Panel/LevelUpPanel/Title");
  f.part("levelText", &LevelUpUI::levelText, "Panel/LevelUpPanel/Badge/Level");
  f.part("confettiEffect", &LevelUpUI::confettiEffect, "Confetti", engine::Part::Optional);
  f.part("startEffect", &LevelUpUI::startEffect, "Panel/LevelUpPanel/Shine", engine::Part::Optional);
  f.add("goldIcon", &LevelUpUI::goldIcon);
  f.add("hcIcon", &LevelUpUI::hcIcon);
  f.add("resourceIcons", &LevelUpUI::resourceIcons);
  f.part("claimBtn", &LevelUpUI::claimBtn, "Panel/ClaimBtn");
  f.part("background", &LevelUpUI::background, "Background");
  f.part("mainBackground", &LevelUpUI::mainBackground, "MainBackground");
  f.part("rewardView", &LevelUpUI::rewardView, "Panel/RewardPanel");
  f.part("rewardBar", &LevelUpUI::rewardBar, "Panel/RewardPanel/Bar");
  f.part("levelUpPanel", &LevelUpUI::levelUpPanel, "Panel/LevelUpPanel");
  f.part("topSoket", &LevelUpUI::topSoket, "Panel/TopSoket");
  f.part("claimView", &LevelUpUI::claimView, "Panel/ClaimBtn");
  f.add("pickupSpeed", &LevelUpUI::pickupSpeed);
  f.property("level", [](const LevelUpUI& l) { return l.level; });
  f.property("unclaimed", [](const LevelUpUI& l) { return static_cast<int>(l.rewardList.size()); });
  f.property("tiles", [](const LevelUpUI& l) { return static_cast<int>(l.contentRewards.size()); });
  f.property("pending", [](const LevelUpUI& l) { return static_cast<int>(l.pendingLevels.size()); });
  f.method("Claim", &LevelUpUI::Claim);
  f.method("Show", &LevelUpUI::Show);
}

void LevelUpUI::Awake() {
  ContentUI::Awake();
}

// Looks among the panel's own children, and the result may be null, so callers check it before
// playing a clip.
AudioManager* LevelUpUI::SFX() const {
  return gameObject->GetComponentInChildren<AudioManager>(true);
}

void LevelUpUI::StopCamera() {
  GameHooks& hooks = GameHooks::Of(world());
  hooks.setCameraMove(false);
  hooks.setCameraPause(true);
}

void LevelUpUI::Show() {
  const PlayerManager* player = world().Service<PlayerManager>();
  // The level is read at the time of the call, so a queued entry keeps the level reached then,
  // even if the player has risen further when its turn comes.
  const int current = player && player->data ? player->data->Level : 1;
  // isShow() stays true until the closing animation has ended, so a level-up during the closing is
  // queued too.
  if (isShow()) {
    // Its turn comes when the panel has closed.
    pendingLevels.push_back(current);
    return;
  }
  ShowLevel(current);
}

void LevelUpUI::SetContent() {
  const LevelEvent* table = world().Service<LevelEvent>();
  // Points into the table's own vector, and is null when the level has no entry. `level` must be
  // set before this runs.
  levelEvent = table ? table->Find(level) : nullptr;
  if (levelText) levelText->text = std::to_string(level);
}

// Starts the opening from any earlier state, as it is also called from the end of Hide() for a
// waiting level. Whatever the last closing moved, faded or deactivated is therefore put back here
// before the new tweens start.
void LevelUpUI::ShowLevel(int newLevel) {
  level = newLevel;
  closing_ = false;
  if (claimBtn) claimBtn->interactable = true;
  SetContent();
  ClearRewards();
  if (canvas) canvas->SetEnabled(true);
  StopCamera();
  SetIsShow(true);
  if (confettiEffect) confettiEffect->SetActive(true);
  // Hide() runs its final step when the background fade ends, at about 0.5 + 0.1 + 0.3 = 0.9 s,
  // which is also when the level panel's slide ends (0.5 + 0.4). Killing the tag keeps a slide in
  // its last frame from moving the panel that is reset below.
  world().tweens.Kill(HideTag());
  engine::Ref<LevelUpUI> self = this;
  if (background) {
    // The camera is stopped again when the fade ends and once more after the 0.5 s delay, which
    // overrides a call that released it in between.
    engine::TweenAlpha(*background, 1, 0.3f)->SetId(ShowTag()).OnComplete([self] {
      if (self) self->StopCamera();
    });
  }
  ShowEvent.Invoke(kEventName, true);
  if (AudioManager* sfx = SFX()) sfx->PlayOneShot(kSoundOpen);
  // The main background, claim button and reward panel stay inactive until ShowRewardPanel()
  // reveals them.
  if (mainBackground) {
    mainBackground->alpha = 0;
    mainBackground->gameObject->SetActive(false);
  }
  if (claimView) claimView->gameObject->SetActive(false);
  if (levelUpPanel) {
    levelUpPanel->transform().localScale = {0, 0, 1};
    levelUpPanel->anchoredPosition = {0, 0};
    engine::ScaleTo(levelUpPanel->transform(), 1.0f, 0.8f)
        ->SetDelay(0.2f)
        .SetEase(engine::Ease::OutBack)
        .SetId(ShowTag());
  }
  if (rewardView) {
    rewardView->gameObject->SetActive(false);
    rewardView->alpha = 0;
    rewardView->transform().localScale = {1.2f, 1.2f, 1};
    if (auto* rect = rewardView->GetComponent<engine::RectTransform>()) rect->anchoredPosition = {0, 0};
  }
  // The opening's timeline: the title starts to grow at 0.5 s and reaches its peak at 0.9 s,
  // ShowRewardPanel() runs 0.3 s later at about 1.2 s, and its 0.75 s slide reveals the rewards at
  // about 1.95 s. All the steps carry ShowTag(), so Hide() can cancel the rest of the chain at any
  // point.
  world()
      .tweens
      .Delay(this, 0.5f,
             [self] {
               if (!self) return;
               if (self->startEffect) self->startEffect->SetActive(true);
               self->StopCamera();
               if (engine::RectTransform* badge = self->panelView.get()) {
                 engine::Transform& t = badge->transform();
                 engine::LocalRotateTo(t, {0, 0, 10}, 0.4f)->SetId(self->ShowTag()).OnComplete([self] {
                   if (self && self->panelView)
                     engine::LocalRotateTo(self->panelView->transform(), {0, 0, 0}, 0.4f)
                         ->SetId(self->ShowTag());
                 });
                 engine::ScaleTo(t, 1.1f, 0.4f)->SetId(self->ShowTag()).OnComplete([self] {
                   if (self && self->panelView)
                     engine::ScaleTo(self->panelView->transform(), 1.0f, 0.4f)->SetId(self->ShowTag());
                 });
               }
               // Kept as a separate step so that the chain goes on to the rewards even without a
               // title: it is then called directly, and the rewards come 0.4 s sooner.
               auto afterTitle = [self] {
                 if (!self) return;
                 if (self->upView)
                   engine::ScaleTo(self->upView->transform(), 1.0f, 0.4f)->SetId(self->ShowTag());
                 self->world()
                     .tweens
                     .Delay(self.get(), 0.3f,
                            [self] {
                              if (self) self->ShowRewardPanel();
                            })
                     ->SetId(self->ShowTag());
               };
               if (self->upView) {
                 engine::ScaleTo(self->upView->transform(), 1.1f, 0.4f)
                     ->SetId(self->ShowTag())
                     .OnComplete(afterTitle);
               } else {
                 afterTitle();
               }
             })
      ->SetId(ShowTag());
}

void LevelUpUI::ShowRewardPanel() {
  // The call may come late from a timer, so it does nothing once the panel is closed or closing.
  if (!isShow() || closing_) return;
  engine::Ref<LevelUpUI> self = this;
  auto reveal = [self] {
    // Checked again because the slide before it takes 0.75 s, in which the panel can be destroyed
    // or begin to close.
    if (!self || !self->isShow() || self->closing_) return;
    if (engine::CanvasGroup* main = self->mainBackground.get()) {
      main->gameObject->SetActive(true);
      main->transform().localScale = {1.2f, 1.2f, 1};
      engine::TweenAlpha(*main, 1, 0.4f)->SetId(self->ShowTag());
      engine::ScaleTo(main->transform(), 1.0f, 0.4f)->SetId(self->ShowTag());
    }
    if (self->rewardView) self->rewardView->gameObject->SetActive(true);
    // The tiles are built only now, so until this point `rewardList` is empty for the new level.
    self->SetRewards();
    if (engine::RectTransform* claim = self->claimView.get()) {
      claim->gameObject->SetActive(true);
      // Starts at the position to which Hide() slides the button, and rises from there to 40.
      claim->anchoredPosition = {0, -140};
      engine::TweenAnchoredPosition(*claim, {0, 40}, 0.4f)
          ->SetDelay(0.1f)
          .SetEase(engine::Ease::OutBack)
          .SetId(self->ShowTag());
    }
  };
  if (levelUpPanel && topSoket) {
    engine::TweenAnchoredPosition(*levelUpPanel, topSoket->anchoredPosition, 0.75f)
        ->SetEase(engine::Ease::OutBack)
        .SetId(ShowTag())
        .OnComplete(std::move(reveal));
  } else {
    reveal();
  }
}

engine::SpriteRef LevelUpUI::IconOf(const std::string& name) const {
  // Products are searched first, so a product's own icon wins over the other icons for the same
  // name. A name found nowhere ends with the HC icon.
  if (const Products* catalogue = world().Service<Products>()) {
    if (const Products::Product* product = catalogue->FindProduct(name)) return product->Icon;
  }
  if (name == "Gold") return goldIcon;
  for (const ResourceIcon& icon : resourceIcons) {
    if (icon.Name == name) return icon.Icon;
  }
  return hcIcon;
}

// Forgets the unclaimed rewards without crediting them. Code that owes them to the player has to
// take them out of `rewardList` first, as Claim() and CreditUnclaimed() do.
void LevelUpUI::ClearRewards() {
  for (const auto& tile : contentRewards) {
    if (tile) world().Destroy(tile->gameObject);
  }
  contentRewards.clear();
  rewardList.clear();
}

void LevelUpUI::SetRewards() {
  // A level without an entry stops here, before the shop items and products are searched, so it
  // gets no unlock tiles either.
  if (!levelEvent || !rewardContent) return;
  // Makes a repeated call rebuild the tiles instead of adding a second set.
  ClearRewards();
  const auto make = [this](const engine::TemplateRef& tile) -> engine::GameObject* {
    std::string error;
    engine::GameObject* made = world().Instantiate(tile.name, rewardContent->gameObject, &error);
    if (!made) engine::Log::Line("LevelUpUI: cannot make a tile from \"" + tile.name + "\": " + error);
    return made;
  };
  const auto unlock = [&](const engine::SpriteRef& sprite, const std::string& name) {
    engine::GameObject* made = make(unlockItem);
    if (UnlockItem* tile = made ? made->GetComponent<UnlockItem>() : nullptr) {
      tile->SetContent(sprite, name);
      contentRewards.emplace_back(tile);
    } else if (made) {
      world().Destroy(made);
    }
  };
  // Tiles appear in the order they are made: shop items, then products, then the rewards in table
  // order.
  if (const Store* store = world().Service<Store>()) {
    for (const Store::Item& item : store->items) {
      if (item.RequiredLevel == level) unlock(item.Render, item.Name);
    }
  }
  if (const Products* catalogue = world().Service<Products>()) {
    for (const Products::Product& product : catalogue->products) {
      if (product.RequiredLevel == level) unlock(product.Icon, product.Name);
    }
  }
  for (const Reward& reward : levelEvent->Rewards) {
    engine::GameObject* made = make(rewardItem);
    RewardItem* tile = made ? made->GetComponent<RewardItem>() : nullptr;
    if (!tile) {
      if (made) world().Destroy(made);
      continue;
    }
    tile->SetContent(IconOf(reward.Name), reward.Amount);
    contentRewards.emplace_back(tile);
    // The reward is copied into the list along with its tile, so paying it later does not depend
    // on the table or on the tile still existing.
    rewardList.emplace_back(reward, tile);
  }
  engine::Ref<LevelUpUI> self = this;
  // ShowLevel() left the reward panel at alpha 0 and scale 1.2, so the tiles made above stay
  // invisible until this delayed step scrolls the bar to its start and fades the panel in.
  world()
      .tweens
      .Delay(this, 0.1f,
             [self] {
               if (!self) return;
               if (self->rewardBar) self->rewardBar->SetHorizontalNormalizedPosition(0);
               if (engine::CanvasGroup* view = self->rewardView.get()) {
                 engine::ScaleTo(view->transform(), 1.0f, 0.5f)
                     ->SetEase(engine::Ease::OutBack)
                     .SetId(self->ShowTag());
                 engine::TweenAlpha(*view, 1, 0.5f)->SetId(self->ShowTag());
               }
             })
      ->SetId(ShowTag());
}

// Pays each listed reward, then closes the panel. Hide() sets `closing_`, so a second press during
// the closing animation returns at the first line.
void LevelUpUI::Claim() {
  if (!isShow() || closing_) return;
  ObjectPooler* pooler = world().Service<ObjectPooler>();
  {
    // Every reward is credited now, as one; the pickups fly to show it.
    RecordAction action(world());
    // The list is emptied before anything is paid, so a pause or another claim finds nothing left
    // to credit. The explicit clear() is needed because a moved-from vector is not guaranteed to
    // be empty.
    const auto rewards = std::move(rewardList);
    rewardList.clear();
    for (const auto& [reward, tile] : rewards) {
      const engine::RectTransform* rect = tile ? tile->GetComponent<engine::RectTransform>() : nullptr;
      // The flight starts at the centre of the tile on the screen, converted to a world point. If
      // the tile has gone, the screen point (0, 0) is used and the reward is still paid.
      const engine::Vector3 from =
          Item::WorldPointOf(rect ? rect->GetScreenRect().center() : engine::Vector2{});
      engine::GameObject* pickup =
          pooler ? pooler->SpawnFromPool(reward.Name, from, engine::Vector3::zero()) : nullptr;
      Item* item = pickup ? pickup->GetComponent<Item>() : nullptr;
      if (!item) {
        // No pickup carries it: credited by its kind without a flight.
        RewardGrant::Credit(world(), reward.Name, reward.Amount);
        continue;
      }
      // A negative amount is carried as 0: -3 becomes 0, while 25 stays 25.
      item->SetData(pickupSpeed, std::max(reward.Amount, 0));
      item->CreditNow();
    }
  }
  // The record action has ended with the block above, so the sound and the closing are not part of
  // it.
  if (AudioManager* sfx = SFX()) sfx->PlayOneShot(kSoundClaim);
  Hide();
}

// Closes in steps: the claim button slides out for 0.5 s, then the level panel leaves and the
// background fades, and `closed` finishes at about 0.9 s. Until then isShow() stays true and
// `closing_` blocks Claim() and a second Hide().
void LevelUpUI::Hide() {
  if (!isShow() || closing_) return;
  closing_ = true;
  if (claimBtn) claimBtn->interactable = false;
  // Stops opening steps that are still waiting or running, which would otherwise move the same
  // views against the closing tweens.
  world().tweens.Kill(ShowTag());
  engine::Ref<LevelUpUI> self = this;
  // The order matters here. The camera is released and the flags are reset before ShowLevel() can
  // stop the camera and set them again, and the level event is sent while `level` still holds the
  // level that was shown.
  auto closed = [self] {
    if (!self) return;
    if (self->mainBackground) self->mainBackground->gameObject->SetActive(false);
    GameHooks& hooks = GameHooks::Of(self->world());
    hooks.setCameraMove(true);
    hooks.setCameraPause(false);
    self->SetIsShow(false);
    self->closing_ = false;
    if (self->confettiEffect) self->confettiEffect->SetActive(false);
    if (self->startEffect) self->startEffect->SetActive(false);
    self->ShowEvent.Invoke(kEventName, false);
    if (self->canvas) self->canvas->SetEnabled(false);
    if (GameManager* game = self->world().FindObjectOfType<GameManager>())
      game->SendLevelEvent("Level_" + std::to_string(self->level));
    // If levels 6 and 7 arrived while 5 was open, 6 is shown after 5 and 7 after 6, and the
    // advertisement or tutorial step comes once, after 7. The level is removed before it is shown,
    // so it cannot come up twice.
    if (!self->pendingLevels.empty()) {
      // The next level-up that waited: shown now, and the advertisement waits for the last.
      const int next = self->pendingLevels.front();
      self->pendingLevels.pop_front();
      self->ShowLevel(next);
      return;
    }
    if (!hooks.tutorialRunning()) {
      if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitialAd();
    } else {
      hooks.tutorialNextState();  // the tutorial moves on instead of the advertisement
    }
  };
  // The lambda is mutable because it moves `closed` into the last tween, so it can be run only
  // once.
  auto afterClaim = [self, closed = std::move(closed)]() mutable {
    if (!self) return;
    if (self->claimView) self->claimView->gameObject->SetActive(false);
    if (self->background) self->background->alpha = 0;
    if (self->levelUpPanel)
      engine::TweenAnchoredPosition(*self->levelUpPanel, {0, 750}, 0.4f)
          ->SetEase(engine::Ease::InOutBack)
          .SetId(self->HideTag());
    if (engine::CanvasGroup* main = self->mainBackground.get()) {
      engine::TweenAlpha(*main, 0, 0.3f)->SetDelay(0.1f).SetId(self->HideTag()).OnComplete(std::move(closed));
    } else {
      // Without a main background a plain delay of 0.4 s takes the place of the fade (0.1 + 0.3),
      // so the closing ends at the same time.
      self->world().tweens.Delay(self.get(), 0.4f, std::move(closed))->SetId(self->HideTag());
    }
  };
  if (claimView) {
    engine::TweenAnchoredPosition(*claimView, {0, -140}, 0.5f)
        ->SetEase(engine::Ease::InOutBack)
        .SetId(HideTag())
        .OnComplete(std::move(afterClaim));
  } else {
    afterClaim();
  }
  // The reward panel leaves beside the claim button instead of after it. It ends at 0.2 + 0.6 =
  // 0.8 s, just before `closed` runs at about 0.9 s.
  if (engine::CanvasGroup* view = rewardView.get()) {
    if (auto* rect = view->GetComponent<engine::RectTransform>()) {
      engine::TweenAnchoredPosition(*rect, {0, -800}, 0.6f)
          ->SetDelay(0.2f)
          .SetEase(engine::Ease::InOutBack)
          .SetId(HideTag())
          .OnComplete([self] {
            if (self && self->rewardView) self->rewardView->gameObject->SetActive(false);
          });
    }
  }
}

void LevelUpUI::CreditUnclaimed() {
  // A pause followed by a quit calls this twice. The second call finds the list empty and returns
  // without starting a record action.
  if (rewardList.empty()) return;
  RecordAction action(world());
  const auto rewards = std::move(rewardList);
  // The tiles stay on the screen. A later Claim() then has nothing to pay and only plays its sound
  // and closes the panel.
  rewardList.clear();
  for (const auto& entry : rewards)
    RewardGrant::Credit(world(), entry.first.Name, entry.first.Amount);
}

void LevelUpUI::OnApplicationPause(bool paused) {
  // Only going into the pause credits the rewards; coming back does nothing.
  if (paused) CreditUnclaimed();
}

void LevelUpUI::OnApplicationQuit() {
  CreditUnclaimed();
}
