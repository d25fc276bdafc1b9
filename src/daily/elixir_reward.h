#pragma once
// Elixir: a stock that refills on real time, like lives, and pays for clearing obstacles. It
// holds at most maxCount; while it holds less, a refill step of totalSeconds runs from the
// record's Time and adds rewardCount when it ends (several steps at once after a long absence).
// A step that ends fills from the moment of that check: the part of a step already elapsed is
// not carried over. Full, the record has no Time and nothing polls.
//
// The stock is the wallet's Elixir account, so the obstacle panel spends it like any resource:
// a spend the stock cannot cover is refused, and every spend restarts the running step. The
// record is "ElixirReward": Count and Time.
//
// The component sits on the HUD's elixir panel: "Panel/Amount" shows the count; a tap shows the
// preview ("Preview": count/max, +step, time to the next step) for 3 s.
#include <memory>
#include <string>

#include "core/records/data_structures.h"
#include "platform/component.h"
#include "platform/time.h"

namespace engine {
class Text;
}
struct ResourceChange;

class ElixirReward : public engine::Component {
 public:
  SEABED_COMPONENT(ElixirReward)
  static void Describe(engine::Fields<ElixirReward>& f);

  int maxCount = 5;                         // the most elixir held
  int totalSeconds = 600;                   // seconds per refill step (at least 1)
  int rewardCount = 1;                      // elixir per refill step (at least 1)
  engine::Ref<engine::Text> pAmountText;    // "Preview/Amount": count/max
  engine::Ref<engine::Text> timeText;       // "Preview/Time": mm:ss to the next step
  engine::Ref<engine::Text> countText;      // "Preview/Count": +step
  engine::Ref<engine::Text> amountText;     // "Panel/Amount"
  engine::Ref<engine::GameObject> preview;  // "Preview"
  DataStructures::ElixirRewardData* data = nullptr;

  const DataStructures::ElixirRewardData* GetData() const { return data; }

  // Spends elixir: refused (nothing changes, one log line) for a negative amount or more than
  // is held.
  void RemoveElixir(int amount);
  void ShowPreview();
  void HidePreview();
  void CheckProcess();
  void CheckElixir(engine::TimeSpan elapsed, int seconds);
  void SetPreviewContent(engine::TimeSpan elapsed, int seconds);

  static constexpr const char* kPollMethod = "CheckProcess";
  static constexpr float kPollInterval = 0.3f;
  static constexpr float kPreviewSeconds = 3;
  static constexpr int kSoundPreview = 1;

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void LoadData();
  void SaveData();
  void OpenAccount();
  void OnChanged(const ResourceChange& change);
  void StartPolling(float delay);
  std::unique_ptr<DataStructures::ElixirRewardData> made_;
};
