#include "production/plant_info_ui.h"

#include "core/extensions.h"
#include "core/inventory.h"
#include "core/products.h"
#include "platform/fields.h"
#include "platform/ui/graphic.h"
#include "platform/world.h"
#include "ui/parts.h"

void PlantInfoUI::Describe(engine::Fields<PlantInfoUI>& f) {
  f.add("nameText", &PlantInfoUI::nameText);
  f.add("priceText", &PlantInfoUI::priceText);
  f.add("storageText", &PlantInfoUI::storageText);
  f.add("timeText", &PlantInfoUI::timeText);
  f.add("pricePanel", &PlantInfoUI::pricePanel);
  f.add("freePanel", &PlantInfoUI::freePanel);
  f.method("SetContent", &PlantInfoUI::SetContent);
}

void PlantInfoUI::Awake() {
  FillPart(*gameObject, nameText, "Panel/Top/PlantName");
  FillPart(*gameObject, priceText, "Panel/Top/PricePanel/Amount");
  FillPart(*gameObject, storageText, "Panel/Middle/StoragePanel/Amount");
  FillPart(*gameObject, timeText, "Panel/Middle/TimePanel/TimeText");
  FillPart(*gameObject, pricePanel, "Panel/Top/PricePanel");
  FillPart(*gameObject, freePanel, "Panel/Top/FreeText");
}

void PlantInfoUI::SetContent(const std::string& name) {
  const Products* catalogue = world().Service<Products>();
  const Products::Product* product = catalogue ? catalogue->FindProduct(name) : nullptr;
  if (!product) return;
  if (nameText) nameText->text = Extensions::UpperCase(product->Name);
  const bool free = product->PurchasePrice == 0;
  if (pricePanel) pricePanel->SetActive(product->PurchasePrice > 0);
  if (freePanel) freePanel->SetActive(free);
  if (priceText) priceText->text = std::to_string(product->PurchasePrice);
  if (timeText)
    timeText->text = Extensions::ConvertTimeToString(engine::TimeSpan::FromSeconds(product->TotalSeconds));
  const Inventory* inventory = world().Service<Inventory>();
  const int held = inventory ? inventory->HeldAmount(product->Name) : 0;
  if (storageText) storageText->text = std::to_string(held);
}
