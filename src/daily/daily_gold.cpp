/*
 * Drives the gold offer from advertisement events rather than from a timer of its own. Start
 * subscribes to the loaded and rewardReceived events and repeats LoadAdvertisement until the
 * tutorial is over; a loaded unit leads through CheckProcess to the button and the panel. The
 * panel's claim goes to DailyGold::GetReward, which sets awaitingAd_ before the showing, and the
 * reward event then pays through GenerateItem. The record behind data is shared by these steps:
 * its Time decides Due, which is asked again at each stage.
 */
#include "daily/daily_gold.h"

#include "core/hooks.h"
#include "core/object_pooler.h"
#include "core/records/data_manager.h"
#include "daily/daily_tasks_manager.h"
#include "platform/ads/ad_service.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "shop/ads_manager.h"
#include "ui/item.h"
#include "ui/ui_controller.h"

void DailyGold::Describe(engine::Fields<DailyGold>& f) {
  f.add("money", &DailyGold::money);
  f.add("adsId", &DailyGold::adsId);
  f.part("rect", &DailyGold::rect, ".");
  f.part("button", &DailyGold::button, "Button");
  f.add("ui", &DailyGold::ui);
  f.property("Due", [](const DailyGold& g) { return g.Due(); });
  f.method("GetReward", &DailyGold::GetReward);
  f.method("ShowOffer", &DailyGold::ShowOffer);
  f.method("CheckProcess", &DailyGold::CheckProcess);
  f.method(kLoadMethod, &DailyGold::LoadAdvertisement);
}

void DailyGold::Start() {
  if (!ui) ui = world().FindObjectOfType<DailyGoldUI>();
  if (DataManager* store = world().Service<DataManager>()) {
    data = store->GetProcessData(kRecordId, false);
  } else {
    // Without a store the component owns a record itself, so data, a plain pointer, still has
    // something to point to; the claim's time then lives no longer than this component.
    made_ = std::make_unique<DataStructures::ProcessData>(kRecordId, false);
    data = made_.get();
  }
  SetOffer(false);
  engine::AdService& ads = world().Get<engine::AdService>();
  ads.rewarded.events.loaded.Add(
      this, [this](const std::string& unit, const engine::AdInfo& info) { OnAdLoaded(unit, info); },
      "OnRewardedAdLoadedEvent");
  ads.rewarded.events.rewardReceived.Add(
      this,
      [this](const std::string& unit, const engine::AdReward& reward, const engine::AdInfo& info) {
        OnRewardReceived(unit, reward, info);
      },
      "OnRewardedAdReceivedRewardEvent");
  // The offer waits for the end of the tutorial: its advertisement is asked for then.
  InvokeRepeating(kLoadMethod, 0, kRetrySeconds);
}

void DailyGold::LoadAdvertisement() {
  if (!DailyTasksManager::TutorialFinished(world())) return;
  // The repeating call ends here, so this method asks for the advertisement once; before the
  // tutorial is over it returns above and is tried again a second later.
  CancelInvoke(kLoadMethod);
  world().Get<engine::AdService>().rewarded.Load(adsId);
}

bool DailyGold::Due() const {
  // A record without a time means no claim yet, so the first offer is due at once. Otherwise 86399
  // seconds after a claim is too early and 86400 is enough.
  if (!data || !data->Time) return true;
  return (world().clock.UtcNow() - *data->Time).TotalSeconds() >= kPeriodSeconds;
}

void DailyGold::SetOffer(bool shown) {
  if (button && button->activeSelf() != shown) button->SetActive(shown);
}

void DailyGold::OnAdLoaded(const std::string& adUnitId, const engine::AdInfo&) {
  // The event carries the unit's id, and an advertisement loaded for another unit must not open
  // this offer.
  if (adUnitId == adsId) CheckProcess();
}

void DailyGold::CheckProcess() {
  if (!DailyTasksManager::TutorialFinished(world())) return;
  if (!Due()) {
    SetOffer(false);
    return;
  }
  SetOffer(true);
  if (DailyGoldUI* panel = ui.get()) panel->ShowPanel(money);
}

void DailyGold::ShowOffer() {
  if (!Due()) return;
  if (DailyGoldUI* panel = ui.get()) panel->ShowPanel(money);
}

void DailyGold::GetReward() {
  // The panel closes before the check, so a claim that is not due still closes it but starts no
  // advertisement.
  if (DailyGoldUI* panel = ui.get()) panel->HidePanel();
  if (!Due()) return;
  // Set before the showing is requested, so a reward reported during that call is already
  // accepted.
  awaitingAd_ = true;
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewardAd(adsId);
}

void DailyGold::OnRewardReceived(const std::string& adUnitId, const engine::AdReward&,
                                 const engine::AdInfo&) {
  // A reward counts when it is for this unit and follows a press of the claim button. Clearing the
  // flag makes a repeated event for the same showing pay nothing.
  if (adUnitId != adsId || !awaitingAd_) return;
  awaitingAd_ = false;
  if (!Due()) return;
  SetOffer(false);
  GenerateItem();
}

void DailyGold::GenerateItem() {
  if (!data) return;
  // The gold and the claim's time are one action: a kill keeps both or neither.
  RecordAction claim(world());
  const engine::Vector2 at = rect ? rect->GetScreenRect().center() : engine::Vector2{};
  ObjectPooler* pooler = world().Service<ObjectPooler>();
  engine::GameObject* pickup =
      pooler ? pooler->SpawnFromPool("Gold", Item::WorldPointOf(at), engine::Vector3::zero()) : nullptr;
  // The coin credits its amount now rather than when its flight ends. If the pool gives no object,
  // or one without an Item, the wallet is credited directly, so the player gets the gold without
  // the picture.
  if (Item* coin = pickup ? pickup->GetComponent<Item>() : nullptr) {
    coin->SetData(kPickupSpeed, money);
    coin->CreditNow();
  } else {
    Wallet::Of(world()).Credit(Resource::Gold, money);
  }
  data->Id = kRecordId;
  data->Time = world().clock.UtcNow();
  // SaveData hands back the record to use from here on, so data must be taken from its result and
  // an older copy of the pointer not kept.
  if (DataManager* store = world().Service<DataManager>())
    data = store->SaveData(data, RecordKeys::kProcesses, kRecordId);
  engine::Log::Line("Daily gold: " + std::to_string(money) + " gold claimed");
}

// DailyGoldUI ----------------------------------------------------------------------------------

void DailyGoldUI::Describe(engine::Fields<DailyGoldUI>& f) {
  ContentUI::DescribeBase(f);
  f.part("background", &DailyGoldUI::background, "Background");
  f.part("panel", &DailyGoldUI::panel, "Panel");
  f.part("amountText", &DailyGoldUI::amountText, "Panel/AmountPanel/AmountText");
  f.method("ShowPanel", &DailyGoldUI::ShowPanel);
  f.method("HidePanel", &DailyGoldUI::HidePanel);
  f.method("GetReward", &DailyGoldUI::GetReward);
}

void DailyGoldUI::GetReward() {
  if (DailyGold* gold = world().FindObjectOfType<DailyGold>()) gold->GetReward();
}

void DailyGoldUI::ShowPanel(int amount) {
  // CheckProcess and ShowOffer may both ask for an open panel; the repeat plays no second sound
  // and leaves the amount as it is.
  if (isShow()) return;
  if (amountText) amountText->text = "x" + std::to_string(amount);
  UIController::Sound(world(), kSoundOpens);
  ShowFrame(background, panel ? &panel->transform : nullptr, kEventName);
}

void DailyGoldUI::HidePanel() {
  if (!isShow()) return;
  UIController::Sound(world(), kSoundCloses);
  HideFrame(background, panel ? &panel->transform : nullptr, kEventName);
}
