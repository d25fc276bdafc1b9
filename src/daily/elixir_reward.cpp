/*
 * Keeps a capped stock in a saved record and refills it from the clock. Start loads the record,
 * opens it as a wallet account and starts a repeating check; CheckProcess either redraws the
 * countdown or passes the elapsed time to CheckElixir, which credits whole steps. Changes made
 * through the wallet come back through OnChanged, where a fall restarts the step. The record has
 * to be loaded before the account opens, because the account's balance dereferences data. The
 * record's Time doubles as the state: set, a step is running; empty, the stock is full.
 */
#include "daily/elixir_reward.h"

#include <algorithm>
#include <cstdint>

#include "core/game_manager.h"
#include "core/records/data_manager.h"
#include "core/singleton.h"
#include "core/wallet.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui/graphic.h"
#include "platform/world.h"
#include "production/production_common.h"
#include "ui/ui_controller.h"

namespace {
constexpr const char* kHideMethod = "HidePreview";
}  // namespace

void ElixirReward::Describe(engine::Fields<ElixirReward>& f) {
  f.add("maxCount", &ElixirReward::maxCount);
  f.addAtLeast("totalSeconds", &ElixirReward::totalSeconds, 1);
  f.addAtLeast("rewardCount", &ElixirReward::rewardCount, 1);
  f.part("pAmountText", &ElixirReward::pAmountText, "Preview/Amount");
  f.part("timeText", &ElixirReward::timeText, "Preview/Time");
  f.part("countText", &ElixirReward::countText, "Preview/Count");
  f.part("amountText", &ElixirReward::amountText, "Panel/Amount");
  f.part("preview", &ElixirReward::preview, "Preview");
  // Both properties can be read before Start, while data is still null.
  f.property("Count", [](const ElixirReward& e) { return e.data ? e.data->Count : 0; });
  f.property("hasTime", [](const ElixirReward& e) { return e.data && e.data->Time.has_value(); });
  f.method("RemoveElixir", &ElixirReward::RemoveElixir);
  f.method("ShowPreview", &ElixirReward::ShowPreview);
  f.method("HidePreview", &ElixirReward::HidePreview);
  f.method("CheckProcess", &ElixirReward::CheckProcess);
}

void ElixirReward::Awake() {
  ClaimService(*this);
  if (preview) preview->SetActive(false);
}

void ElixirReward::Start() {
  LoadData();
  OpenAccount();
  // Shows a whole step until the first check, started without delay, puts in the real elapsed time
  // and credits the steps that ended during an absence.
  SetPreviewContent(engine::TimeSpan(), totalSeconds);
  StartPolling(0);
}

void ElixirReward::LoadData() {
  DataManager* store = world().Service<DataManager>();
  if (store && store->ElixirRewardData) {
    data = store->ElixirRewardData.get();
  } else {
    // With no stored record the component owns a fresh one through made_, and data points into it.
    made_ = std::make_unique<DataStructures::ElixirRewardData>(maxCount);
    data = made_.get();
  }
  // An edited save: the stock stays within what it can hold.
  if (data->Count < 0 || data->Count > std::max(maxCount, 0)) {
    // With maxCount 5 a saved 9 becomes 5 and a saved -2 becomes 0. The inner max keeps the upper
    // bound from falling below the lower one, which std::clamp does not allow.
    const int clamped = std::clamp(data->Count, 0, std::max(maxCount, 0));
    engine::Log::Line("ElixirReward: the saved count " + std::to_string(data->Count) + " is outside [0, " +
                      std::to_string(maxCount) + "]; it is " + std::to_string(clamped));
    data->Count = clamped;
  }
}

// The store returns the record to use from here on, so data may point elsewhere after a save;
// copies of the pointer should not be kept.
void ElixirReward::SaveData() {
  if (DataManager* store = world().Service<DataManager>(); store && data)
    data = store->SaveData(data, RecordKeys::kElixirReward);
}

void ElixirReward::OpenAccount() {
  Wallet& wallet = Wallet::Of(world());
  Wallet::Account account;
  // Returns a reference, so the wallet changes Count in place. It reads data at each call, which
  // keeps it right after SaveData replaces the pointer.
  account.balance = [this]() -> int& { return data->Count; };
  account.save = [this] { SaveData(); };
  wallet.Open(Resource::Elixir, *this, std::move(account));
  wallet.Changed.Add(this, [this](const ResourceChange& change) { OnChanged(change); });
}

// Every change of the stock, from whoever spends it (the obstacle panel) or sets it: it never
// reads below zero, and a fall restarts the running step from now. The wallet saves afterwards.
void ElixirReward::OnChanged(const ResourceChange& change) {
  if (change.resource != Resource::Elixir || !data) return;
  if (data->Count < 0) data->Count = 0;
  // A spend 400 s into a 600 s step makes the player wait the full 600 s again. From a full stock
  // this also starts the refill, as Time was empty. A rise leaves the running step alone.
  if (change.after < change.before) {
    data->Time = world().clock.UtcNow();
    StartPolling(kPollInterval);
  }
  SetText(amountText.get(), std::to_string(data->Count));
}

void ElixirReward::StartPolling(float delay) {
  // Cancelling first leaves one repeating check however often the step is restarted.
  CancelInvoke(kPollMethod);
  InvokeRepeating(kPollMethod, delay, kPollInterval);
}

void ElixirReward::RemoveElixir(int amount) {
  if (!data) return;
  // The sign is tested first, so a negative amount never reaches the wallet, where it would count
  // as a spend.
  if (amount < 0 || !Wallet::Of(world()).Spend(Resource::Elixir, amount)) {
    engine::Log::Line("ElixirReward: spending " + std::to_string(amount) + " of " +
                      std::to_string(data->Count) + " elixir is refused");
    return;
  }
  // A spend of nothing changes no balance, yet restarts the step as any spend does.
  if (amount == 0) {
    data->Time = world().clock.UtcNow();
    SaveData();
    StartPolling(kPollInterval);
  }
}

void ElixirReward::CheckProcess() {
  // No Time means nothing is refilling, so the check ends itself; the next spend sets Time and
  // starts it again.
  if (!data || !data->Time) {
    CancelInvoke(kPollMethod);
    return;
  }
  const engine::TimeSpan elapsed = world().clock.UtcNow() - *data->Time;
  if (elapsed.TotalSeconds() >= totalSeconds) {
    CheckElixir(elapsed, totalSeconds);
  } else {
    SetPreviewContent(elapsed, totalSeconds);
  }
}

void ElixirReward::CheckElixir(engine::TimeSpan elapsed, int seconds) {
  CancelInvoke(kPollMethod);
  // Integer division drops the unfinished step: 1500 s at 600 s a step gives 2 steps, so a count
  // of 1 becomes 3 with rewardCount 1. The sum is made in 64 bits and clamped before it is
  // narrowed, so a long absence cannot wrap the count.
  const int64_t steps = elapsed.Ticks() / engine::TimeSpan::TicksPerSecond / std::max(seconds, 1);
  const int64_t count = int64_t{data->Count} + int64_t{rewardCount} * steps;
  data->Count = static_cast<int>(std::clamp<int64_t>(count, 0, std::max(maxCount, 0)));
  const bool refilling = data->Count < maxCount;
  if (refilling) {
    data->Time = world().clock.UtcNow();
  } else {
    data->Time.reset();
  }
  // Comes after Time is set or cleared, because the preview chooses between FULL and a countdown
  // by it.
  SetPreviewContent(engine::TimeSpan(), seconds);
  SaveData();
  if (refilling) StartPolling(kPollInterval);
}

void ElixirReward::SetPreviewContent(engine::TimeSpan elapsed, int seconds) {
  if (!data) return;
  SetText(amountText.get(), std::to_string(data->Count));
  SetText(pAmountText.get(), std::to_string(data->Count) + "/" + std::to_string(maxCount));
  SetText(countText.get(), "+" + std::to_string(rewardCount));
  const bool full = !data->Time;
  SetText(timeText.get(), full ? std::string("FULL")
                               : ProductionCommon::MinutesSeconds(TimedProcess::Remaining(elapsed, seconds)));
}

void ElixirReward::ShowPreview() {
  // A second tap restarts the display time; otherwise the first tap's timer would close the
  // preview early.
  CancelInvoke(kHideMethod);
  UIController::Sound(world(), kSoundPreview);
  if (preview) preview->SetActive(true);
  Invoke(kHideMethod, kPreviewSeconds);
}

void ElixirReward::HidePreview() {
  if (preview) preview->SetActive(false);
}

// The R key spends one step's elixir: a developer's tool, as the Space key's reward panel.
void ElixirReward::Update() {
  if (!world().Get<engine::Input>().GetKeyDown(engine::Key::R)) return;
  if (GameManager::DeveloperTools(world())) RemoveElixir(rewardCount);
}
