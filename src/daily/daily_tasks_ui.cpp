/*
 * Shows the day's tasks, the countdown and the claim button, reading its state from the tasks
 * manager instead of keeping a copy. Start finds the HUD button and collects the rows laid out
 * under the container; UpdateUI then matches tasks to rows by id. The manager calls back into
 * UpdateUI after a save, and into SetDailyState and SetTime from its poll. UpdateUI and SetTime do
 * nothing while the panel is closed, so Show calls both after opening the frame.
 */
#include "daily/daily_tasks_ui.h"

#include <algorithm>
#include <cstdio>

#include "daily/daily_tasks_manager.h"
#include "platform/fields.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/world.h"
#include "production/production_common.h"
#include "ui/hud.h"
#include "ui/ui_controller.h"

namespace {
// Takes null for parts that were not found and skips a call that would change nothing, which
// matters for SetDailyState, called at each poll.
void SetActive(engine::GameObject* object, bool active) {
  if (object && object->activeSelf() != active) object->SetActive(active);
}
}  // namespace

void DailyTaskItemUI::Describe(engine::Fields<DailyTaskItemUI>& f) {
  f.add("taskID", &DailyTaskItemUI::taskID);
  f.part("amountText", &DailyTaskItemUI::amountText, "Amount");
  f.part("check", &DailyTaskItemUI::check, "Check");
  f.property("text",
             [](const DailyTaskItemUI& r) { return r.amountText ? r.amountText->text : std::string(); });
}

void DailyTaskItemUI::UpdateUI(const DataStructures::DailyTasksData::DailyTask& task) {
  const bool done = DailyTasksManager::HasCompletedTask(task);
  // A finished task shows its target instead of its count: 12 of 10 reads "10/10", while 7 of 10
  // reads "7/10".
  SetText(amountText.get(),
          std::to_string(done ? task.target : task.count) + "/" + std::to_string(task.target));
  SetActive(check.get(), done);
}

void DailyTasksUI::Describe(engine::Fields<DailyTasksUI>& f) {
  ContentUI::DescribeBase(f);
  f.part("TimerTransform", &DailyTasksUI::TimerTransform, "Content/Panel/Timer");
  f.part("DailyTaskItemContainer", &DailyTasksUI::DailyTaskItemContainer, "Content/Panel/Tasks");
  f.part("RewardBtn", &DailyTasksUI::RewardBtn, "Content/Panel/RewardBtn");
  f.add("DailyBtn", &DailyTasksUI::DailyBtn);
  f.part("background", &DailyTasksUI::background, "Content/Background");
  f.part("panel", &DailyTasksUI::panel, "Content/Panel");
  f.method("Show", &DailyTasksUI::Show);
  f.method("Hide", &DailyTasksUI::Hide);
  f.method("GetReward", &DailyTasksUI::GetReward);
}

void DailyTasksUI::Start() {
  // The button stands in the HUD, a screen of its own: it is found once, by its place there.
  if (UIController* controller = UIController::Of(world()); !DailyBtn && controller && controller->HUD)
    DailyBtn = controller->HUD->gameObject->Find(kDailyButtonPath);
  if (DailyBtn) {
    if (auto* button = DailyBtn->GetComponent<engine::Button>())
      button->onClick.Add(this, [this] { Show(); });
  }
  // Cleared first, so collecting the rows again would not list them twice.
  DailyTaskItems.clear();
  if (DailyTaskItemContainer) {
    for (DailyTaskItemUI* row : DailyTaskItemContainer->GetComponentsInChildren<DailyTaskItemUI>(true))
      DailyTaskItems.emplace_back(row);
  }
}

// Gives the first row with this id, or null when the panel has no row for that kind; UpdateUI then
// leaves the task out.
DailyTaskItemUI* DailyTasksUI::GetTaskItemUI(const std::string& id) const {
  for (const auto& row : DailyTaskItems) {
    if (row && row->taskID == id) return row.get();
  }
  return nullptr;
}

void DailyTasksUI::Show() {
  // A second press while open is ignored, and so is one made while ProductionCommon does not allow
  // a panel to open.
  if (isShow() || !ProductionCommon::PanelMayOpen(world())) return;
  UIController::Sound(world(), kSoundOpens);
  ShowFrame(background, panel ? &panel->transform : nullptr, kEventName);
  UpdateUI();
  SetTime();
}

void DailyTasksUI::Hide(bool /*tutorial*/) {
  if (!isShow()) return;
  UIController::Sound(world(), kSoundCloses);
  HideFrame(background, panel ? &panel->transform : nullptr, kEventName);
}

void DailyTasksUI::GetReward() {
  DailyTasksManager* manager = world().Service<DailyTasksManager>();
  // On an unfinished day the panel stays open. Once the manager has been asked, it closes whether
  // or not the reward was paid.
  if (!manager || !manager->HasCompletedDaily()) return;
  manager->GetReward();
  Hide(false);
}

void DailyTasksUI::UpdateUI() {
  if (!isShow()) return;
  const DailyTasksManager* manager = world().Service<DailyTasksManager>();
  const DataStructures::DailyTasksData* data = manager ? manager->GetData() : nullptr;
  // All rows go off first, and those with a task today come back on below, so kinds left out of a
  // new set do not linger from the day before.
  for (const auto& row : DailyTaskItems)
    SetActive(row ? row->gameObject : nullptr, false);
  if (data) {
    for (const auto& task : data->Tasks) {
      if (!task || !task->ID) continue;
      DailyTaskItemUI* row = GetTaskItemUI(*task->ID);
      if (!row) continue;
      SetActive(row->gameObject, true);
      row->UpdateUI(*task);
    }
  }
  const bool rewardReady = manager && data && manager->HasCompletedDaily();
  // The button depends on completion alone, so it stays after the claim, and its check mark shows
  // that the reward has been received.
  SetActive(RewardBtn.get(), rewardReady);
  if (rewardReady && RewardBtn) {
    if (engine::GameObject* mark = RewardBtn->Find("check")) SetActive(mark, data->hasReceivedAward);
  }
}

std::string DailyTasksUI::FormatRemaining(engine::TimeSpan remaining) {
  // Between the reset and the poll that draws the new set the remainder is negative; it is shown
  // as "0:00:00". A remainder of 3 hours, 5 minutes and 9 seconds gives "3:05:09".
  if (remaining < engine::TimeSpan()) remaining = engine::TimeSpan();
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d:%02d", remaining.Hours(), remaining.Minutes(),
                remaining.Seconds());
  return text;
}

void DailyTasksUI::SetTime() {
  // The manager calls this at each poll, so a closed panel returns before any lookup or text is
  // made.
  if (!isShow() || !TimerTransform) return;
  const DailyTasksManager* manager = world().Service<DailyTasksManager>();
  if (!manager) return;
  engine::Text* label = TimerTransform->GetComponentInChildren<engine::Text>(true);
  SetText(label, "Reset Time " + FormatRemaining(manager->Remaining()));
}

void DailyTasksUI::SetDailyState(bool state) {
  SetActive(DailyBtn.get(), state);
}
