/*
 * Fills the panel that describes one product: its name, its price or a free label, its growing
 * time and the amount held. Each part is tested before use, so a missing one is passed over.
 */
#include "production/plant_info_ui.h"

#include "core/extensions.h"
#include "core/inventory.h"
#include "core/products.h"
#include "platform/fields.h"
#include "platform/ui/graphic.h"
#include "platform/world.h"

void PlantInfoUI::Describe(engine::Fields<PlantInfoUI>& f) {
  f.part("nameText", &PlantInfoUI::nameText, "Panel/Top/PlantName");
  f.part("priceText", &PlantInfoUI::priceText, "Panel/Top/PricePanel/Amount");
  f.part("storageText", &PlantInfoUI::storageText, "Panel/Middle/StoragePanel/Amount");
  f.part("timeText", &PlantInfoUI::timeText, "Panel/Middle/TimePanel/TimeText");
  f.part("pricePanel", &PlantInfoUI::pricePanel, "Panel/Top/PricePanel");
  f.part("freePanel", &PlantInfoUI::freePanel, "Panel/Top/FreeText");
  f.method("SetContent", &PlantInfoUI::SetContent);
}

// An unknown name or a missing catalogue returns before anything is written, so the panel keeps
// what it showed before.
void PlantInfoUI::SetContent(const std::string& name) {
  const Products* catalogue = world().Service<Products>();
  const Products::Product* product = catalogue ? catalogue->FindProduct(name) : nullptr;
  if (!product) return;
  if (nameText) nameText->text = Extensions::UpperCase(product->Name);
  // A price of 0 shows the free label in place of the price panel; a price of 5 does the reverse.
  const bool free = product->PurchasePrice == 0;
  if (pricePanel) pricePanel->SetActive(product->PurchasePrice > 0);
  if (freePanel) freePanel->SetActive(free);
  if (priceText) priceText->text = std::to_string(product->PurchasePrice);
  if (timeText)
    timeText->text = Extensions::ConvertTimeToString(engine::TimeSpan::FromSeconds(product->TotalSeconds));
  const Inventory* inventory = world().Service<Inventory>();
  // With no inventory service the amount held reads 0.
  const int held = inventory ? inventory->HeldAmount(product->Name) : 0;
  if (storageText) storageText->text = std::to_string(held);
}
