/*
 * Draws amounts that the wallet and the inventory own. The wallet panels share one path: a change
 * event calls Refresh, which copies the balance of Shows() into the field behind Shown() and then
 * into the label. The fruit panel has no such subscription here, so its amount moves when Draw is
 * called: on enabling, on a new product and on a landing.
 */
#include "ui/resource_panels.h"

#include <string>

#include "core/inventory.h"
#include "core/products.h"
#include "core/wallet.h"
#include "platform/fields.h"
#include "platform/ui/graphic.h"
#include "platform/world.h"

void GoldPanel::Describe(engine::Fields<GoldPanel>& f) {
  DescribeResource(f);
  f.property("gold", [](const GoldPanel& p) { return p.gold; });
}
void HCPanel::Describe(engine::Fields<HCPanel>& f) {
  DescribeResource(f);
  f.property("hc", [](const HCPanel& p) { return p.hc; });
}
void EnergyPanel::Describe(engine::Fields<EnergyPanel>& f) {
  DescribeResource(f);
  f.property("energy", [](const EnergyPanel& p) { return p.energy; });
}
void WastePanel::Describe(engine::Fields<WastePanel>& f) {
  DescribeResource(f);
  f.property("waste", [](const WastePanel& p) { return p.waste; });
}

void ResourcePanel::Awake() {
  Wallet::Of(world()).Changed.Add(this, [this](const ResourceChange&) { Refresh(); });
  // The event reports later changes, so the first value has to be fetched here.
  Refresh();
}

void ResourcePanel::Refresh() {
  const Wallet& wallet = Wallet::Of(world());
  // While the resource is not open, the field and the label keep what they had.
  if (!wallet.IsOpen(Shows())) return;
  Shown() = wallet.Balance(Shows());
  if (amountText) amountText->text = std::to_string(Shown());
}

void ResourcePanel::EnterItem(int amount) {
  // Touches neither field nor label: the redraw comes back through the Changed subscription.
  Wallet::Of(world()).Credit(Shows(), amount);
}

void FruitPanel::Describe(engine::Fields<FruitPanel>& f) {
  DescribeBase(f);
  f.add("productName", &FruitPanel::productName);
  f.part("icon", &FruitPanel::icon, "Target");
  f.part("amountText", &FruitPanel::amountText, "Point/Amount");
  f.method("SetProduct", &FruitPanel::SetProduct);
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
  // A world without an inventory shows 0.
  const int held = inventory ? inventory->HeldAmount(productName) : 0;
  if (amountText) amountText->text = std::to_string(held);
}

void FruitPanel::EnterItem(int /*amount*/) {
  Draw();
}
