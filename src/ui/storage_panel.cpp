#include "ui/storage_panel.h"

#include <string>

#include "platform/fields.h"
#include "platform/ui/graphic.h"
#include "platform/ui/slider.h"
#include "platform/world.h"
#include "ui/parts.h"
#include "world/storage.h"

void StoragePanel::Describe(engine::Fields<StoragePanel>& f) {
  DescribeBase(f);
  f.property("text", [](const StoragePanel& p) { return p.amountText ? p.amountText->text : std::string(); });
  f.method("Draw", &StoragePanel::Draw);
}

void StoragePanel::Start() {
  FindParts();
  Draw();
}

// Hidden panels start only when a pickup first shows them; one landing may come sooner.
void StoragePanel::FindParts() {
  storage = world().FindObjectOfType<Storage>(true);
  capacityBar = FindPart<engine::Slider>(*gameObject, "Panel/Background/CapacityBar");
  amountText = FindPart<engine::Text>(*gameObject, "Panel/Background/CapacityBar/Amount");
}

void StoragePanel::Draw() {
  if (!storage) FindParts();
  const Storage* s = storage.get();
  if (!s) return;
  if (capacityBar) {
    capacityBar->SetMaxValue(static_cast<float>(s->capacity));
    capacityBar->SetValue(static_cast<float>(s->count));
  }
  if (amountText) amountText->text = std::to_string(s->count) + "/" + std::to_string(s->capacity);
}
