/*
 * Runs a building whose reward becomes ready after a waiting period and is claimed by watching a
 * rewarded advertisement. The process record carries all saved state: the time of the last claim,
 * the skip flag and the next reward as text such as "G-50,F-3". Polling drives the timed process,
 * whose callbacks switch between the countdown and the ready state. A claim goes from ShowADS
 * through the ad event to OpenReward, which pays out the text and then draws and saves the next
 * one, restarting the wait. The record must be loaded and bound before polling starts.
 */
#include "production/appointment_task.h"

#include <algorithm>
#include <charconv>

#include "core/hooks.h"
#include "core/records/data_manager.h"
#include "core/wallet.h"
#include "platform/ads/ad_service.h"
#include "platform/anim/animator.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/render/sprite.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tweens.h"
#include "platform/world.h"
#include "production/production_common.h"
#include "ui/info_ui.h"
#include "world/note_popup.h"
#include "world/placeable_object.h"

namespace {
constexpr const char* kReadyParameter = "IsAppointmentReady";
// Each letter here needs a case in ItemOf, because DrawReward dereferences the result without a
// null check.
constexpr const char* kLetters = "GHFE";
}  // namespace

void AppointmentTask::RewardItem::Describe(engine::StructFields<RewardItem>& f) {
  f.add("item", &RewardItem::item);
  f.add("min", &RewardItem::min);
  f.add("max", &RewardItem::max);
}

// The canvas and the view share one path because they are two parts of the same popup object. The
// animator is the optional part, so its uses test for null.
void AppointmentTask::Describe(engine::Fields<AppointmentTask>& f) {
  SelectableObject::DescribeBase(f);
  f.add("adsId", &AppointmentTask::adsId);
  f.add("hc", &AppointmentTask::hc);
  f.add("gold", &AppointmentTask::gold);
  f.add("fruit", &AppointmentTask::fruit);
  f.add("algae", &AppointmentTask::algae);
  f.part("popupCanvas", &AppointmentTask::popupCanvas, "HUD/Popup");
  f.part("popupView", &AppointmentTask::popupView, "HUD/Popup");
  f.part("popupText", &AppointmentTask::popupText, "HUD/Popup/Text");
  f.part("completedView", &AppointmentTask::completedView, "HUD/Completed");
  f.part("animator", &AppointmentTask::animator, "Sprite", engine::Part::Optional);
  f.part("infoUI", &AppointmentTask::infoUI, "HUD/InfoPanel");
  f.property("isRewardReady", [](const AppointmentTask& a) { return a.isRewardReady; });
  f.property("reward", [](const AppointmentTask& a) {
    return a.data && a.data->ProductName ? *a.data->ProductName : std::string();
  });
  f.property("uniqueName", [](const AppointmentTask& a) { return a.UniqueName(); });
  f.method("ShowADS", &AppointmentTask::ShowADS);
  f.method("OpenReward", &AppointmentTask::OpenReward);
  f.method("GenerateNewReward", &AppointmentTask::GenerateNewReward);
  f.method("CheckProcess", &AppointmentTask::CheckProcess);
  f.method("Complete", &AppointmentTask::Complete);
  f.method("SkipProcessing", &AppointmentTask::SkipProcessing);
  f.method("ShowUnlockPopup", &AppointmentTask::ShowUnlockPopup);
}

// Sets up the process before Start binds a record to it. Idle and finished both lead to the ready
// state, so a building without any claim on record offers its first reward at once.
void AppointmentTask::Awake() {
  SelectableObject::Awake();
  process.duration = AppointmentTime;
  process.freeDuration = AppointmentTime;
  // Never drawn, skipped, or the 24 hours are over: the reward is ready.
  process.onIdle = [this] { FinishProcessing(); };
  process.onFinish = [this] { FinishProcessing(); };
  process.onProgress = [this](engine::TimeSpan elapsed, int seconds, bool /*isFree*/) {
    isRewardReady = false;
    if (engine::Animator* a = animator.get()) a->SetBool(kReadyParameter, false);
    // The countdown stays hidden while the building is being edited; the ready flag and animator
    // are still updated.
    if (!IsEditing()) ProductionCommon::ShowTimer(infoUI.get(), elapsed, seconds);
  };
}

// Loads the record before the first poll, since the callbacks read it. Claim view and info panel
// start hidden and appear once the process reports its state. Below the required level no poll
// starts here; PlayerDataEvent starts it later.
void AppointmentTask::Start() {
  if (::PlaceableObject* placed = PlaceableObject()) {
    placed->EditEvent.Add(
        this, [this] { EditEvent(); }, "EditEvent");
    placed->PlaceEvent.Add(
        this, [this] { PlaceEvent(); }, "PlaceEvent");
  }
  Wallet::Of(world()).Changed.Add(
      this, [this](const ResourceChange&) { PlayerDataEvent(); }, "PlayerDataEvent");
  LoadData();
  ShowClaim(false);
  if (InfoUI* info = infoUI.get()) info->Hide();
  if (AtLevel()) StartPolling(0);
  engine::AdService& ads = world().Get<engine::AdService>();
  ads.rewarded.events.rewardReceived.Add(
      this,
      [this](const std::string& unit, const engine::AdReward& reward, const engine::AdInfo& info) {
        OnRewardedAdReceivedRewardEvent(unit, reward, info);
      },
      "OnRewardedAdReceivedRewardEvent");
}

// This name is the key of the saved record, so changing it makes the building look up a different
// record. The placed building's name wins over the object's own.
std::string AppointmentTask::UniqueName() const {
  if (const ::PlaceableObject* placed = PlaceableObject()) return placed->name;
  return gameObject->name;
}

bool AppointmentTask::AtLevel() const {
  const ::PlaceableObject* placed = PlaceableObject();
  return ProductionCommon::PlayerLevel(world()) >= (placed ? placed->requiredLevel : 1);
}

// Without a DataManager in the world the task owns a record of its own in made_, so the rest of
// the code can work on data either way. An absent or empty reward text becomes kFirstReward.
void AppointmentTask::LoadData() {
  if (DataManager* store = world().Service<DataManager>()) {
    data = store->GetProcessData(UniqueName(), false);
  } else {
    made_ = std::make_unique<DataStructures::ProcessData>(UniqueName(), false);
    data = made_.get();
  }
  if (!data->ProductName || data->ProductName->empty()) data->ProductName = std::string(kFirstReward);
  process.Bind(*this, data);
}

void AppointmentTask::SaveData() {
  if (DataManager* store = world().Service<DataManager>(); store && data)
    data = store->SaveData(data, RecordKeys::kProcesses, UniqueName());
  // SaveData on the store returns the record to use from now on, so the process is bound again to
  // that pointer.
  process.Bind(*this, data);
}

// Cancelling first keeps a single repeating poll however often this is called.
void AppointmentTask::StartPolling(float delay) {
  CancelInvoke(TimedProcess::kPollMethod);
  InvokeRepeating(TimedProcess::kPollMethod, delay, TimedProcess::kPollInterval);
}

void AppointmentTask::CheckProcess() {
  process.Check();
}

// Polling stops here and resumes only through StartPolling. While editing, the claim view stays
// hidden, and PlaceEvent shows it afterwards from isRewardReady.
void AppointmentTask::FinishProcessing() {
  CancelInvoke(TimedProcess::kPollMethod);
  engine::Log::Line("Is finish Processing");
  if (engine::Animator* a = animator.get()) a->SetBool(kReadyParameter, true);
  if (InfoUI* info = infoUI.get()) info->Hide();
  isRewardReady = true;
  ShowClaim(!IsEditing());
  // The advertisement that claims it is asked for when a reward is ready (the ad manager loads
  // the unit again after each showing).
  if (engine::AdService& ads = world().Get<engine::AdService>(); !ads.rewarded.IsReady(adsId))
    ads.rewarded.Load(adsId);
  if (const ::PlaceableObject* placed = PlaceableObject()) world().tweens.Kill(placed->FocusTag());
  // A reward never drawn is ready by the record's absence: the file is written from the first
  // claim on.
  if (data && data->Time) SaveData();
}

void AppointmentTask::ShowClaim(bool shown) {
  if (engine::GameObject* view = completedView.get(); view && view->activeSelf() != shown)
    view->SetActive(shown);
}

void AppointmentTask::ShowADS() {
  if (!isRewardReady) return;
  engine::AdService& ads = world().Get<engine::AdService>();
  if (!ads.rewarded.IsReady(adsId)) return;
  // Set before Show, so that a reward event arriving during that call is already recognised as
  // this building's.
  awaitingAd_ = true;
  ads.rewarded.Show(adsId);
}

void AppointmentTask::OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const engine::AdReward&,
                                                      const engine::AdInfo&) {
  // Several buildings may share an advertisement unit: the one the player tapped claims.
  if (adUnitId != adsId || !awaitingAd_) return;
  // Cleared before the claim, so a repeated event for the same showing pays nothing more.
  awaitingAd_ = false;
  OpenReward();
}

// If the panel does not open, the record and isRewardReady are left untouched and the same reward
// can be claimed again. The new reward is drawn only after the panel has accepted the old one.
void AppointmentTask::OpenReward() {
  if (!isRewardReady || !data) return;
  const std::string text = data->ProductName.value_or(kFirstReward);
  ShowClaim(false);
  engine::Log::Line("Giving appointment Reward:" + text);
  // The panel credits the reward as it opens, and the next reward is drawn and saved with it as
  // one action: this reward is had once, and wholly, whatever happens to the game.
  RecordAction claim(world());
  if (!GameHooks::Of(world()).showRewards(RewardsOf(text), false)) {
    engine::Log::Line("Appointment " + UniqueName() + ": the reward panel did not open; the reward waits");
    ShowClaim(!IsEditing());
    return;
  }
  GenerateNewReward();
}

const AppointmentTask::RewardItem* AppointmentTask::ItemOf(char letter) const {
  switch (letter) {
    case 'G':
      return &gold;
    case 'H':
      return &hc;
    case 'F':
      return &fruit;
    case 'E':
      return &algae;
    default:
      return nullptr;
  }
}

// Reads entries of the form letter, dash, amount. For "G-50,F-3" the first comma is at 4, giving
// "G-50", and start moves to 5; the second search finds none, so the end is 8 and "F-3" is read;
// start becomes 9 and the loop ends. A malformed entry is logged and skipped while the others
// still count; an empty one is skipped silently.
std::vector<RewardEntry> AppointmentTask::RewardsOf(const std::string& text) const {
  std::vector<RewardEntry> rewards;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find(',', start), text.size());
    const std::string_view entry(text.data() + start, end - start);
    start = end + 1;
    const RewardItem* item = entry.size() >= 3 && entry[1] == '-' ? ItemOf(entry[0]) : nullptr;
    int amount = 0;
    // The offset is capped at the entry's length, so an entry shorter than two characters does not
    // give a pointer past its end.
    const char* first = entry.data() + std::min<size_t>(2, entry.size());
    const char* last = entry.data() + entry.size();
    const auto parsed = item ? std::from_chars(first, last, amount)
                             : std::from_chars_result{first, std::errc::invalid_argument};
    // Requiring the parse to reach the end rejects trailing characters, as in "G-5x"; a number too
    // large for int fails through the error code.
    if (!item || parsed.ec != std::errc() || parsed.ptr != last) {
      if (!entry.empty())
        engine::Log::Line("Appointment " + UniqueName() + ": the reward entry \"" + std::string(entry) +
                          "\" is skipped");
      continue;
    }
    // Saved text may hold an amount outside the configured range. With min 5 and max 10, 50 is
    // held to 10. The inner max keeps the upper bound from falling below the lower, which
    // std::clamp requires.
    const int held = std::clamp(amount, item->min, std::max(item->min, item->max));
    if (held != amount)
      engine::Log::Line("Appointment " + UniqueName() + ": the reward entry \"" + std::string(entry) +
                        "\" is held to " + std::to_string(held));
    RewardEntry reward = item->item;
    reward.Amount = held;
    rewards.push_back(std::move(reward));
  }
  return rewards;
}

// Builds a text that RewardsOf can read back. The upper bound of Range is exclusive, so count is 0
// to 3 and the loop makes one to four entries.
std::string AppointmentTask::DrawReward() {
  engine::Random& random = world().random;
  std::string left = kLetters;
  const int count = random.Range(0, static_cast<int>(left.size()));
  std::string text;
  for (int i = 0; i <= count; ++i) {
    const size_t pick = static_cast<size_t>(random.Range(0, static_cast<int>(left.size())));
    const char letter = left[pick];
    // Removing the drawn letter prevents duplicates: picking index 2 of "GHFE" takes F and leaves
    // "GHE". At most four draws are made, so the string is never empty when picked from.
    left.erase(pick, 1);
    const RewardItem& item = *ItemOf(letter);
    if (!text.empty()) text += ',';
    text += letter;
    text += '-';
    // The added 1 makes max reachable: 5 and 10 give Range(5, 11). A max below min yields min
    // itself.
    text += std::to_string(random.Range(item.min, std::max(item.min, item.max) + 1));
  }
  return text;
}

// Writing the current time starts the new waiting period. All record fields are set before
// SaveData, which may replace the data pointer.
void AppointmentTask::GenerateNewReward() {
  if (!data) return;
  const std::string text = DrawReward();
  engine::Log::Line("Generated New Appointment Reward " + text);
  ShowClaim(false);
  data->Id = UniqueName();
  data->ProductName = text;
  data->Time = world().clock.UtcNow();
  data->Skipped = false;
  isRewardReady = false;
  if (engine::Animator* a = animator.get()) a->SetBool(kReadyParameter, false);
  StartPolling(0.1f);
  SaveData();
}

// Offers the skip only while the process is running; payment happens in SkipProcessing once the
// offer calls back.
void AppointmentTask::Complete() {
  if (!process.processing) return;
  ProductionCommon::OfferSkip(*this, "SkipProcessing", process.CurrentSkipCost(),
                              [this] { SkipProcessing(); });
}

void AppointmentTask::SkipProcessing() {
  ProductionCommon::PaySkip(world(), process, /*clearFree=*/false);
}

// A tap matters here only below the required level, where it explains the lock.
void AppointmentTask::Choose() {
  if (IsEditing() || !ProductionCommon::PanelMayOpen(world())) return;
  if (!AtLevel()) ShowUnlockPopup();
}

void AppointmentTask::ShowUnlockPopup() {
  const ::PlaceableObject* placed = PlaceableObject();
  // The instance id gives each building its own popup tag.
  ShowUnlockNote(world(), popupText.get(), placed ? placed->requiredLevel : 1, popupView.get(),
                 popupCanvas.get(), "Popup" + std::to_string(GetInstanceID()), {0, 0}, {0, 10});
}

// A change of the player's data may have brought the level: the poll starts once, and not
// again while it runs or the reward waits.
void AppointmentTask::PlayerDataEvent() {
  if (isRewardReady || IsInvoking(TimedProcess::kPollMethod) || !AtLevel()) return;
  StartPolling(0);
}

void AppointmentTask::EditEvent() {
  if (InfoUI* info = infoUI.get()) info->Hide();
  ShowClaim(false);
}

// Restores the views that EditEvent hid. The wait is worked out from the record, in seconds since
// the claim, so a skipped or never claimed reward shows no countdown.
void AppointmentTask::PlaceEvent() {
  const bool waiting = data && data->Time && !data->Skipped &&
                       (world().clock.UtcNow() - *data->Time).TotalSeconds() < AppointmentTime;
  if (InfoUI* info = infoUI.get(); info && waiting) info->Show();
  ShowClaim(isRewardReady);
}
