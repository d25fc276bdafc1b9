#pragma once
// What the shell itself asks of the screens that later subsystems build: the HUD's buttons open
// the shop, the orders and the currency packs, the Space key the reward panel. The controller
// finds each by its type name (UIController::Screen<I>("StoreUI")) and skips the call while the
// screen is not there. How a screen closes with the others is not asked here: the subsystem
// registers it with the screen (ui/screen_registry.h).
//
//   class OrderUI : public ContentUI, public IOrderUI {
//    public:
//     SEABED_COMPONENT(OrderUI)
//     void ShowContent() override;
//   };
#include "core/wallet.h"

class IOrderUI {
 public:
  virtual ~IOrderUI() = default;
  virtual void ShowContent() = 0;
};

class IStoreUI {
 public:
  virtual ~IStoreUI() = default;
  virtual void Show() = 0;
  // Fills the shop's list (its StoreContent.SetContent()).
  virtual void SetContent() = 0;
};

class IPackUI {
 public:
  virtual ~IPackUI() = default;
  // Opens the currency-pack panel at the packs of that resource (HC, Gold or Energy).
  virtual void ShowPacks(Resource resource) = 0;
};

class IRewardUI {
 public:
  virtual ~IRewardUI() = default;
  // Opens with the next bundle; showAds offers the advertisement button.
  virtual void Show(bool showAds) = 0;
};
