/*
 * Fills a product entry from a name and an amount, looking the icon up in the world's catalogue
 * and keeping the previous sprite when the name is not found there.
 */
#include "ui/product_item.h"

#include "core/products.h"
#include "platform/fields.h"
#include "platform/ui/graphic.h"
#include "platform/world.h"

void ProductItem::Describe(engine::Fields<ProductItem>& f) {
  DescribeBase(f);
}

std::string ProductItem::FormatAmount(int amount) {
  const std::string number = std::to_string(amount);
  return amount == 0 ? "<color=red>" + number + "</color>" : number;
}

// Reads the label back with its markup, so an amount of 0 comes out with the colour tags.
std::string ProductItem::AmountText() const {
  return amountText ? amountText->text : std::string();
}

void ProductItem::SetContent(const std::string& name, int amount) {
  Name = name;
  Amount = amount;
  if (Products* catalogue = world().Service<Products>()) {
    if (const Products::Product* product = catalogue->FindProduct(name); product && icon)
      icon->sprite = product->Icon;
  }
  if (amountText) amountText->text = FormatAmount(amount);
}
