/*
 * Fills a fixed set of rows from the away summary and moves the camera to an entry's position when
 * its row is tapped. Start schedules ShowIfAny, which leads to Show only if the summary has
 * entries and no tutorial runs. Show copies the positions into shown_ and then clears the summary,
 * so Focus works from that copy alone. Pausing or quitting notes the current UTC time in the
 * summary.
 */
#include "ui/away_ui.h"

#include <algorithm>

#include "core/away_summary.h"
#include "core/hooks.h"
#include "platform/fields.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/world.h"
#include "ui/ui_controller.h"

namespace {
constexpr int kSoundOpens = 12;
}  // namespace

void AwayUI::Describe(engine::Fields<AwayUI>& f) {
  DescribeBase(f);
  f.part("background", &AwayUI::background, "Background");
  f.part("panel", &AwayUI::panel, "Panel");
  f.part("moreText", &AwayUI::moreText, "Panel/More");
  f.add("showDelay", &AwayUI::showDelay);
  f.add("moreFormat", &AwayUI::moreFormat);
  f.property("shownEntries", [](const AwayUI& a) { return a.shownEntries(); });
  f.method("ShowIfAny", &AwayUI::ShowIfAny);
  f.method("Show", &AwayUI::Show);
  f.method("Hide", &AwayUI::Hide);
}

void AwayUI::Awake() {
  ContentUI::Awake();
  items_.clear();
  for (AwayItem* item : GetComponentsInChildren<AwayItem>(true))
    items_.emplace_back(item);
}

void AwayUI::Start() {
  Invoke("ShowIfAny", showDelay);
}

void AwayUI::OnApplicationPause(bool paused) {
  if (paused) AwaySummary::Of(world()).NoteLeaving(world().clock.UtcNow());
}

void AwayUI::OnApplicationQuit() {
  AwaySummary::Of(world()).NoteLeaving(world().clock.UtcNow());
}

void AwayUI::ShowIfAny() {
  AwaySummary& summary = AwaySummary::Of(world());
  if (summary.entries().empty() || GameHooks::Of(world()).tutorialRunning()) return;
  Show();
}

void AwayUI::Show() {
  AwaySummary& summary = AwaySummary::Of(world());
  // May refer to the summary's own list, so Clear has to wait until the rows and the remainder
  // text are done.
  const std::vector<AwayEntry>& entries = summary.entries();
  shown_.clear();
  for (size_t i = 0; i < items_.size(); ++i) {
    AwayItem* item = items_[i].get();
    if (!item) continue;
    item->index = static_cast<int>(i);
    const bool used = i < entries.size();
    item->gameObject->SetActive(used);
    if (!used) continue;
    if (item->label) item->label->text = entries[i].text;
    shown_.push_back(entries[i].position);
  }
  if (moreText) {
    // With 8 entries and 5 rows filled, more is 3 and the default format gives "and 3 more". The
    // comparison keeps the unsigned subtraction from wrapping.
    const size_t more = entries.size() > shown_.size() ? entries.size() - shown_.size() : 0;
    moreText->gameObject->SetActive(more > 0);
    std::string text = moreFormat;
    // Only the first {0} is replaced; a format without it is shown as it stands.
    if (const size_t at = text.find("{0}"); at != std::string::npos)
      text.replace(at, 3, std::to_string(more));
    moreText->text = text;
  }
  summary.Clear();
  // ShowFrame returns false for a panel that is already open, so the sound marks real openings
  // only.
  if (ShowFrame(background, panel ? &panel->transform : nullptr, kEventName))
    UIController::Sound(world(), kSoundOpens);
}

void AwayUI::Hide() {
  HideFrame(background, panel ? &panel->transform : nullptr, kEventName);
}

void AwayUI::Focus(int index) {
  // Hide clears isShow at once while the rows stay visible until the closing tweens end, so a
  // second tap in that time does nothing.
  if (!isShow() || index < 0 || index >= static_cast<int>(shown_.size())) return;
  const engine::Vector3 at = shown_[static_cast<size_t>(index)];
  Hide();
  GameHooks::Of(world()).focusCamera(at);
}

void AwayItem::Describe(engine::Fields<AwayItem>& f) {
  f.part("label", &AwayItem::label, "Label");
  f.add("index", &AwayItem::index);
  f.method("Tap", &AwayItem::Tap);
}

void AwayItem::Tap() {
  if (AwayUI* away = GetComponentInParent<AwayUI>()) away->Focus(index);
}
