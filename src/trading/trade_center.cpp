/*
 * Runs a timed trade from launch to payout and moves the rocket that shows it. Start loads the
 * stored record, binds the TimedProcess timer to it and starts polling; from then on the timer's
 * callbacks, set in Awake, move the trading and done flags. Trade takes the cost, writes the
 * record and launches the rocket; FinishTrading lands it, and CollectReward empties the record and
 * pays. The flags decide what a call may do, while the record is what a restart picks up again, so
 * a step that changes one has to keep the other in line.
 */
#include "trading/trade_center.h"

#include <cmath>

#include "core/audio_manager.h"
#include "core/hooks.h"
#include "core/inventory.h"
#include "core/records/data_manager.h"
#include "core/singleton.h"
#include "core/wallet.h"
#include "platform/anim/transform_tweens.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/render/effects.h"
#include "platform/world.h"
#include "production/production_common.h"
#include "trading/locked_center_fields.h"
#include "trading/orders.h"
#include "trading/trade_ui.h"
#include "ui/complete_ui.h"
#include "ui/hud.h"
#include "ui/info_ui.h"
#include "ui/ui_controller.h"
#include "world/pickups.h"

using DS = DataStructures;

void TradeElement::Describe(engine::StructFields<TradeElement>& f) {
  f.add("Place", &TradeElement::Place);
  f.add("Gold", &TradeElement::Gold);
  f.add("TotalSeconds", &TradeElement::TotalSeconds);
  f.add("Price", &TradeElement::Price);
}

void TradesController::Describe(engine::Fields<TradesController>& f) {
  f.add("trades", &TradesController::trades);
}

void TradesController::Awake() {
  // TradeUI::SetTrades looks this object up as a world service; without the claim it would find no
  // destinations and build no cards.
  ClaimService(*this);
}

void TradePanel::Describe(engine::Fields<TradePanel>& f) {
  f.part("processPanel", &TradePanel::processPanel, "ProcessPanel");
  f.part("completedPanel", &TradePanel::completedPanel, "CompletedPanel");
  f.part("tick", &TradePanel::tick, "CompletedPanel/Tick");
}

// Rocket -------------------------------------------------------------------------------------------

void Rocket::Describe(engine::Fields<Rocket>& f) {
  f.add("target", &Rocket::target);
  f.add("lookAt", &Rocket::lookAt);
  f.add("leftEffect", &Rocket::leftEffect);
  f.add("rightEffect", &Rocket::rightEffect);
  f.add("middleEffect", &Rocket::middleEffect);
  f.add("sfx", &Rocket::sfx);
  f.property("Flying", [](const Rocket& r) { return r.Flying; });
  f.method("Fly", &Rocket::Fly);
  f.method("GoTargetPosition", &Rocket::GoTargetPosition);
}

void Rocket::Awake() {
  if (!sfx) sfx = GetComponentInChildren<AudioManager>(true);
}

void Rocket::Effects(bool on) {
  for (engine::ParticleSystem* effect : {leftEffect.get(), rightEffect.get(), middleEffect.get()}) {
    if (!effect) continue;
    if (on) {
      effect->Play();
    } else {
      effect->Stop();
    }
  }
}

void Rocket::Fly() {
  if (Flying) return;
  world().tweens.Kill(Tag("Landing"));
  gameObject->SetActive(true);
  Effects(true);
  if (AudioManager* a = sfx.get()) a->Play(0);
  engine::Transform& t = transform();
  // The climb starts from the base whatever the pose was before: the progress callback may have
  // parked the rocket at its target, and without this reset there would be nothing left to climb.
  t.localPosition = engine::Vector3::zero();
  t.localRotation = engine::Quaternion::identity();
  Flying = true;
  const float d = engine::Vector3::Distance(engine::Vector3::zero(), target);
  engine::LocalRotateTo(t, lookAt, TurnSeconds(d))->SetEase(engine::Ease::InCubic).SetId(Tag("TakeOff"));
  engine::Ref<Rocket> self = this;
  engine::LocalMoveTo(t, target, MoveSeconds(d))
      ->SetEase(engine::Ease::InCubic)
      .SetId(Tag("TakeOff"))
      .OnComplete([self] {
        if (!self) return;
        // The rocket stays visible at its target for one more second before it is hidden. This
        // wait carries the TakeOff tag as well, so a Landing that begins meanwhile cancels it;
        // otherwise it would switch the rocket off in mid-descent.
        self->world()
            .tweens
            .Delay(self.get(), 1,
                   [self] {
                     if (!self || !self->Flying) return;
                     self->Effects(false);
                     self->Flying = false;
                     self->gameObject->SetActive(false);
                   })
            ->SetId(self->Tag("TakeOff"));
      });
}

void Rocket::Landing(std::function<void()> callback) {
  world().tweens.Kill(Tag("TakeOff"));
  if (AudioManager* a = sfx.get()) a->Stop(3);
  engine::Ref<Rocket> self = this;
  const std::string tag = Tag("Landing");
  world()
      .tweens
      .Delay(this, 1,
             [self] {
               if (self) self->Effects(true);
             })
      ->SetId(tag);
  engine::Transform& t = transform();
  const float d = engine::Vector3::Distance(t.localPosition, engine::Vector3::zero());
  Flying = true;
  gameObject->SetActive(true);
  // The delay lets a short descent turn at its end: from 20 units the turn takes 0.5 seconds and
  // waits |0.5 - 1| = 0.5, finishing together with the 1-second move. From 40 units the delay is 0
  // and the 1-second turn is over halfway through the 2-second move. Below 40 units the difference
  // is negative, hence fabs.
  engine::LocalRotateTo(t, engine::Vector3::zero(), TurnSeconds(d))
      ->SetDelay(std::fabs(TurnSeconds(d) - 1))
      .SetEase(engine::Ease::OutCubic)
      .SetId(tag);
  engine::LocalMoveTo(t, engine::Vector3::zero(), MoveSeconds(d))
      ->SetEase(engine::Ease::OutCubic)
      .SetId(tag)
      .OnComplete([self, callback = std::move(callback)] {
        if (!self) return;
        self->Flying = false;
        if (callback) callback();
      });
  world()
      .tweens
      .Delay(this, std::fabs(MoveSeconds(d) - 2),
             [self] {
               if (self) self->Effects(false);
             })
      ->SetId(tag);
}

void Rocket::GoTargetPosition() {
  transform().localPosition = target;
  transform().SetLocalEulerAngles(lookAt);
}

// TradeCenter --------------------------------------------------------------------------------------

void TradeCenter::Describe(engine::Fields<TradeCenter>& f) {
  LockedCenter::DescribeUnlock(f);
  f.add("productAmount", &TradeCenter::productAmount);
  f.part("panel", &TradeCenter::panel, "HUD/TradePanel");
  f.part("info", &TradeCenter::info, "HUD/TradePanel");
  f.part("rocket", &TradeCenter::rocket, "Soket/Rocket");
  f.property("trading", [](const TradeCenter& c) { return c.trading; });
  f.property("done", [](const TradeCenter& c) { return c.done; });
  f.property("gold", [](const TradeCenter& c) { return c.gold; });
  f.property("totalSeconds", [](const TradeCenter& c) { return c.totalSeconds; });
  f.method("Open", &TradeCenter::Open);
  f.method("CompleteUnlock", &TradeCenter::CompleteUnlockButton);
  f.method("CollectReward", &TradeCenter::CollectReward);
  f.method("Complete", &TradeCenter::Complete);
  f.method("SkipTrading", &TradeCenter::SkipTrading);
  f.method("CheckProcess", &TradeCenter::CheckProcess);
  f.method("CheckUnlockProcess", &TradeCenter::CheckUnlockProcess);
}

void TradeCenter::Awake() {
  LockedCenter::Awake();
  trade.onIdle = [this] {
    trading = false;
    done = false;
  };
  trade.onProgress = [this](engine::TimeSpan elapsed, int seconds, bool /*isFree*/) {
    ShowViews(true, true, false);
    if (Rocket* r = rocket.get(); r && !r->Flying) {
      // After a restart the rocket is away.
      r->GoTargetPosition();
      r->gameObject->SetActive(false);
    }
    // This also covers a trade resumed from the record: with trading set, FinishTrading plays a
    // landing for it. A trade already over at start leaves trading false and is done at once.
    trading = true;
    done = false;
    ProductionCommon::ShowTimer(info.get(), elapsed, seconds);
  };
  trade.onFinish = [this] { FinishTrading(); };
}

void TradeCenter::Start() {
  LoadData();
  LoadUnlock();
}

TradeUI* TradeCenter::Ui() const {
  UIController* ui = UIController::Of(world());
  return ui ? ui->Screen<TradeUI>() : nullptr;
}

void TradeCenter::LoadData() {
  DataManager* store = world().Service<DataManager>();
  data = store ? store->TradeData.get() : nullptr;
  if (!data) {
    made_ = std::make_unique<DS::TradeData>(UniqueName());
    data = made_.get();
  }
  if (!data->Process) {
    engine::Log::Line("TradeCenter: a trade record without its process; no trade runs");
    data->Process = std::make_unique<DS::ProcessData>(UniqueName(), false);
  }
  // An edited save: a negative pay or time counts as none, a trade is never free.
  if (data->RewardGold < 0 || data->TotalSeconds < 0) {
    engine::Log::Line("TradeCenter: a trade's negative pay or time set to 0");
    data->RewardGold = std::max(data->RewardGold, 0);
    data->TotalSeconds = std::max(data->TotalSeconds, 0);
  }
  data->Process->IsFree = false;
  gold = data->RewardGold;
  totalSeconds = data->TotalSeconds;
  trade.Bind(*this, data->Process.get());
  trade.duration = totalSeconds;
  // The views are hidden before polling starts; the other way round, this could hide a panel that
  // a first check had just shown.
  ShowViews(false, false, false);
  trade.StartPolling();
}

void TradeCenter::SaveData() {
  if (DataManager* store = world().Service<DataManager>(); store && data)
    data = store->SaveData(data, RecordKeys::kTrades);
  // data now holds whatever pointer the store returned, so the timer is bound again to that
  // record's process instead of the one from before the save.
  trade.Bind(*this, data->Process.get());
}

void TradeCenter::ShowViews(bool panelShown, bool process, bool completed) {
  if (TradePanel* p = panel.get()) {
    p->gameObject->SetActive(panelShown);
    if (p->processPanel) p->processPanel->SetActive(process);
    if (p->completedPanel) p->completedPanel->SetActive(completed);
  }
}

void TradeCenter::CheckProcess() {
  trade.duration = totalSeconds;
  trade.Check();
}

void TradeCenter::Trade(const TradeElement& element, const std::string& productName) {
  TradeUI* ui = Ui();
  // A launch time in the record marks a trade in progress even before a timer callback has set
  // trading, so the record is asked as well as the flags.
  if (trading || done || !data || data->Process->Time || Locked()) {
    if (ui) ui->ShowEnoughPanel();
    return;
  }
  if (HeldAmount(world(), productName) < productAmount) return;
  // The energy and the products taken and the trade stored are saved as one action.
  RecordAction start(world());
  // Energy goes first because Spend can refuse; at that point no product has been removed and the
  // record is untouched.
  if (!Wallet::Of(world()).Spend(Resource::Energy, element.Price)) {
    if (ui) ui->ShowEnoughPanel();
    return;
  }
  if (Inventory* inventory = world().Service<Inventory>()) inventory->RemoveItem(productName, productAmount);
  // The tutorial's step is saved with the trade: a crash never leaves one without the other.
  GameHooks::Of(world()).tutorialDid(TutorialAct::Trade, PlacedName());
  trading = true;
  gold = std::max(element.Gold, 0);
  totalSeconds = std::max(element.TotalSeconds, 0);
  if (ui) ui->Hide(false);
  data->Process->Time = world().clock.UtcNow();
  data->Process->Skipped = false;
  data->TotalSeconds = totalSeconds;
  data->RewardGold = gold;
  GameHooks::Of(world()).incrementTask("trade", productAmount);
  // The record is filled in before it is saved. Saving may replace data and rebinds the timer, so
  // the duration and the polling come after it.
  SaveData();
  trade.duration = totalSeconds;
  trade.StartPolling();
  ShowViews(true, true, false);
  // Fly comes after polling has begun: a progress check made before it would find the rocket not
  // flying, park it at the target and hide it, and Fly then puts it back on the base and shows it.
  if (Rocket* r = rocket.get()) r->Fly();
}

void TradeCenter::FinishTrading() {
  // Reached through the process, which has cancelled the poll.
  if (trading) {
    ShowViews(true, false, false);
    engine::Ref<TradeCenter> self = this;
    const auto landed = [self] {
      if (!self) return;
      self->trading = false;
      self->done = true;
      self->ShowViews(true, false, true);
    };
    if (Rocket* r = rocket.get()) {
      r->Landing(landed);
    } else {
      landed();
    }
  } else {
    // No progress was shown since the start, so there is no rocket in the air to bring down; it is
    // placed on its base at once.
    done = true;
    ShowViews(true, false, true);
    if (Rocket* r = rocket.get()) {
      r->gameObject->SetActive(true);
      r->transform().localPosition = engine::Vector3::zero();
      r->transform().SetLocalEulerAngles(engine::Vector3::zero());
    }
  }
  SaveData();
}

void TradeCenter::Complete() {
  if (!trade.processing) return;
  ProductionCommon::OfferSkip(*this, "SkipTrading", trade.CurrentSkipCost(), [this] { SkipTrading(); });
}

void TradeCenter::SkipTrading() {
  ProductionCommon::PaySkip(world(), trade, /*clearFree=*/false);
}

void TradeCenter::CollectReward() {
  if (!done || !data) return;
  const int pay = gold;
  // The emptied record and the pay credited are saved as one action: paid once, never lost.
  RecordAction collecting(world());
  TimedProcess::Clear(*data->Process);
  data->TotalSeconds = 0;
  data->RewardGold = 0;
  // With done cleared, a second tap ends at the guard above: a trade worth 150 gold credits 150
  // gold and kTradeXP = 24 experience once.
  trading = false;
  done = false;
  trade.Collect();
  gold = 0;
  totalSeconds = 0;
  ShowViews(false, false, false);
  SaveData();
  // The pickups start at the completed view's tick, or at the building if there is none. Gold
  // leaves to the right and XP to the left, so the two don't overlap. The wallet is credited below
  // without waiting for them.
  engine::Transform& from = panel && panel->tick ? panel->tick->transform : transform();
  engine::Random& random = world().random;
  WorldPickups::Spawn(world(), "Gold", from.position(), from.right() * random.Range(2.0f, 4.0f), kPickupSpeed,
                      0);
  WorldPickups::Spawn(world(), "XP", from.position(), -from.right() * random.Range(2.0f, 4.0f), kPickupSpeed,
                      0);
  Wallet& wallet = Wallet::Of(world());
  wallet.Credit(Resource::Gold, pay);
  wallet.Credit(Resource::XP, kTradeXP);
}

void TradeCenter::Choose() {
  // While a trade runs, lands or waits to be collected, a tap does nothing here, and the tutorial
  // doesn't count it either.
  if (!TapOpens() || trading || done) return;
  GameHooks::Of(world()).tutorialDid(TutorialAct::Select, PlacedName());
  if (TradeUI* panelUi = Ui()) panelUi->Show();
  Squash();
}
