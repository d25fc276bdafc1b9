#pragma once
// One product with an amount, as the storage list, the orders and the trades show it: the
// catalogue's icon and the amount as a plain integer, red when it is 0.
#include <string>

#include "platform/component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class ProductItem : public engine::Component {
 public:
  SEABED_COMPONENT(ProductItem)
  static void Describe(engine::Fields<ProductItem>& f);
  template <class F>
  static void DescribeBase(F& f) {
    f.add("icon", &ProductItem::icon);
    f.add("amountText", &ProductItem::amountText);
    f.property("Amount", [](const ProductItem& p) { return p.Amount; });
    f.property("Name", [](const ProductItem& p) { return p.Name; });
    f.property("text", [](const ProductItem& p) { return p.AmountText(); });
  }

  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> amountText;
  int Amount = 0;
  std::string Name;

  engine::Image* Icon() const { return icon.get(); }
  std::string AmountText() const;

  // The text for an amount: "<color=red>0</color>" for none, the plain number otherwise.
  static std::string FormatAmount(int amount);

  void SetContent(const std::string& name, int amount);
};
