#pragma once
// The HUD panels of the player's resources. Gold, HC, energy and waste each keep the value they
// show, read it from the wallet when they are created (the waste panel each time it is
// enabled), and re-read it after every change of any resource (Wallet::Changed). A pickup
// landing on one credits its amount to the wallet: the panel only shows, so a panel that is
// behind never decides what the player holds.
//
// FruitPanel shows a creature's product with the amount held; its pickups credited the
// inventory when they were set up, so a landing only redraws it.
#include <string>

#include "core/wallet.h"
#include "platform/component.h"
#include "ui/side_panel.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class ResourcePanel : public SidePanel {
 public:
  template <class F>
  static void DescribeResource(F& f) {
    DescribeBase(f);
    f.part("amountText", &ResourcePanel::amountText, "Panel/Background/Amount");
  }

  // "Panel/Background/Amount".
  engine::Ref<engine::Text> amountText;

  void Awake() override;
  void EnterItem(int amount) override;
  // Reads the shown value from the wallet and draws it.
  void Refresh();

 protected:
  // The resource shown, and the shown value field.
  virtual ::Resource Shows() const = 0;
  virtual int& Shown() = 0;
};

class GoldPanel : public ResourcePanel {
 public:
  SEABED_COMPONENT(GoldPanel)
  static void Describe(engine::Fields<GoldPanel>& f);
  int gold = 0;

 protected:
  ::Resource Shows() const override { return ::Resource::Gold; }
  int& Shown() override { return gold; }
};

class HCPanel : public ResourcePanel {
 public:
  SEABED_COMPONENT(HCPanel)
  static void Describe(engine::Fields<HCPanel>& f);
  int hc = 0;

 protected:
  ::Resource Shows() const override { return ::Resource::HC; }
  int& Shown() override { return hc; }
};

class EnergyPanel : public ResourcePanel {
 public:
  SEABED_COMPONENT(EnergyPanel)
  static void Describe(engine::Fields<EnergyPanel>& f);
  int energy = 0;

 protected:
  ::Resource Shows() const override { return ::Resource::Energy; }
  int& Shown() override { return energy; }
};

class WastePanel : public ResourcePanel {
 public:
  SEABED_COMPONENT(WastePanel)
  static void Describe(engine::Fields<WastePanel>& f);
  int waste = 0;

  void OnEnable() override { Refresh(); }

 protected:
  ::Resource Shows() const override { return ::Resource::Waste; }
  int& Shown() override { return waste; }
};

class FruitPanel : public SidePanel {
 public:
  SEABED_COMPONENT(FruitPanel)
  static void Describe(engine::Fields<FruitPanel>& f);

  // The product shown: the one of the creature selected in the creature panel.
  std::string productName = "Fruit";
  engine::Ref<engine::Image> icon;       // "Target"
  engine::Ref<engine::Text> amountText;  // "Point/Amount"

  // The creature panel names the selected creature's product.
  void SetProduct(std::string product);
  void Draw();
  void EnterItem(int amount) override;

  void OnEnable() override { Draw(); }
};
