#include "ui/resource_panels.h"

#include <string>

#include "core/inventory.h"
#include "core/player_manager.h"
#include "core/products.h"
#include "platform/fields.h"
#include "platform/ui/graphic.h"
#include "platform/world.h"
#include "ui/parts.h"

void GoldPanel::Describe(engine::Fields<GoldPanel>& f) {
  DescribeBase(f);
  f.property("gold", [](const GoldPanel& p) { return p.gold; });
}
void HCPanel::Describe(engine::Fields<HCPanel>& f) {
  DescribeBase(f);
  f.property("hc", [](const HCPanel& p) { return p.hc; });
}
void EnergyPanel::Describe(engine::Fields<EnergyPanel>& f) {
  DescribeBase(f);
  f.property("energy", [](const EnergyPanel& p) { return p.energy; });
}
void WastePanel::Describe(engine::Fields<WastePanel>& f) {
  DescribeBase(f);
  f.property("waste", [](const WastePanel& p) { return p.waste; });
}

void ResourcePanel::Awake() {
  amountText = FindPart<engine::Text>(*gameObject, "Panel/Background/Amount");
  if (PlayerManager* player = world().Service<PlayerManager>())
    player->UpdateData.Add(this, [this] { Refresh(); });
  Refresh();
}

void ResourcePanel::OnDestroy() {
  if (PlayerManager* player = world().Service<PlayerManager>()) player->UpdateData.RemoveAll(this);
}

void ResourcePanel::Refresh() {
  PlayerManager* player = world().Service<PlayerManager>();
  if (!player || !player->GetData()) return;
  Shown() = Read(*player->GetData());
  if (amountText) amountText->text = std::to_string(Shown());
}

void ResourcePanel::EnterItem(int amount) {
  if (PlayerManager* player = world().Service<PlayerManager>()) player->SetData(Resource(), Shown() + amount);
}

void FruitPanel::Describe(engine::Fields<FruitPanel>& f) {
  DescribeBase(f);
  f.add("productName", &FruitPanel::productName);
  f.method("SetProduct", &FruitPanel::SetProduct);
}

void FruitPanel::Awake() {
  icon = FindPart<engine::Image>(*gameObject, "Target");
  amountText = FindPart<engine::Text>(*gameObject, "Point/Amount");
}

void FruitPanel::SetProduct(std::string product) {
  productName = std::move(product);
  Draw();
}

void FruitPanel::Draw() {
  if (Products* catalogue = world().Service<Products>()) {
    if (const Products::Product* product = catalogue->FindProduct(productName); product && icon)
      icon->sprite = product->Icon;
  }
  // Read without FindItem, which would add an empty entry to the record for a product never held.
  const Inventory* inventory = world().Service<Inventory>();
  const int held = inventory ? inventory->HeldAmount(productName) : 0;
  if (amountText) amountText->text = std::to_string(held);
}

void FruitPanel::EnterItem(int /*amount*/) {
  Draw();
}
