#pragma once
// The daily tasks panel: one row per task of the day (the rows are configured in the panel, one
// per task kind, and shown for the kinds drawn), the time to the next reset, and the reward
// button once every task is done. The HUD's daily button opens it; the button shows only once
// the tutorial is finished. Announced to the UI controller as "DailyTasks".
#include <string>
#include <vector>

#include "core/records/data_structures.h"
#include "platform/component.h"
#include "ui/content_ui.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

// One row: the key it shows, its progress "count/target" and the done mark.
class DailyTaskItemUI : public engine::Component {
 public:
  SEABED_COMPONENT(DailyTaskItemUI)
  static void Describe(engine::Fields<DailyTaskItemUI>& f);

  std::string taskID;
  engine::Ref<engine::Text> amountText;   // "Amount"
  engine::Ref<engine::GameObject> check;  // "Check"

  void UpdateUI(const DataStructures::DailyTasksData::DailyTask& task);
};

class DailyTasksUI : public ContentUI {
 public:
  SEABED_COMPONENT(DailyTasksUI)
  static void Describe(engine::Fields<DailyTasksUI>& f);

  engine::Ref<engine::GameObject> TimerTransform;            // "Content/Panel/Timer"
  engine::Ref<engine::GameObject> DailyTaskItemContainer;    // "Content/Panel/Tasks"
  engine::Ref<engine::GameObject> RewardBtn;                 // "Content/Panel/RewardBtn"
  engine::Ref<engine::GameObject> DailyBtn;                  // the HUD's daily button
  std::vector<engine::Ref<DailyTaskItemUI>> DailyTaskItems;  // every row, found before the first frame
  engine::Ref<engine::CanvasGroup> background;               // "Content/Background"
  engine::Ref<engine::GameObject> panel;                     // "Content/Panel"

  static constexpr const char* kEventName = "DailyTasks";
  // Where the daily button stands in the HUD, when content names none.
  static constexpr const char* kDailyButtonPath = "SafeAreaFilter/DailyHUD/DailyBtn";
  static constexpr int kSoundOpens = 12;
  static constexpr int kSoundCloses = 5;

  void Show();
  void Hide(bool tutorial);
  // The reward button: claims the day's reward when every task is done, and closes.
  void GetReward();
  void UpdateUI();
  void SetTime();
  // The daily button is shown exactly when `state` (the tutorial is finished).
  void SetDailyState(bool state);
  DailyTaskItemUI* GetTaskItemUI(const std::string& id) const;
  // "h:mm:ss", hours not padded and whole days not counted: 5 h 3 min 9 s is "5:03:09".
  static std::string FormatRemaining(engine::TimeSpan remaining);

  void Start() override;
};
