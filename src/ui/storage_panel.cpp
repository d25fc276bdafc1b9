/*
 * Draws the storage building's count and capacity on a bar and as text, for example "30/50". It
 * reads both afresh on each Draw and keeps no copy.
 */
#include "ui/storage_panel.h"

#include <string>

#include "core/inventory.h"
#include "platform/fields.h"
#include "platform/ui/graphic.h"
#include "platform/ui/slider.h"
#include "platform/world.h"

void StoragePanel::Describe(engine::Fields<StoragePanel>& f) {
  DescribeBase(f);
  f.part("capacityBar", &StoragePanel::capacityBar, "Panel/Background/CapacityBar");
  f.part("amountText", &StoragePanel::amountText, "Panel/Background/CapacityBar/Amount");
  f.property("text", [](const StoragePanel& p) { return p.amountText ? p.amountText->text : std::string(); });
  f.method("Draw", &StoragePanel::Draw);
}

void StoragePanel::Start() {
  Draw();
}

void StoragePanel::Draw() {
  // Hidden panels start only when a pickup first shows them; one landing may come sooner.
  const IStorage* s = FindStorage(world(), storage);
  // Without a storage building the bar and the text stay as they were.
  if (!s) return;
  if (capacityBar) {
    // The maximum goes first, so that the count is set against the current capacity, not an older
    // one.
    capacityBar->SetMaxValue(static_cast<float>(s->Capacity()));
    capacityBar->SetValue(static_cast<float>(s->Count()));
  }
  if (amountText) amountText->text = std::to_string(s->Count()) + "/" + std::to_string(s->Capacity());
}
