#pragma once
// What the shell asks of the screens that other subsystems build (the edit panel, the farming
// panels, the shop, the orders, the creatures, ...). UIController keeps a slot for each of them,
// filled with the component of that type name found under the UI root, or empty when the screen
// is not there yet; every call goes through the slot and is skipped when it is empty, so adding a
// screen later takes nothing but the screen:
//
//   class OrderUI : public ContentUI, public IOrderUI {
//    public:
//     SEABED_COMPONENT(OrderUI)
//     void ShowContent() override;
//     void HideContent(bool tutorial) override;
//   };
//
// `tutorial` is the screens' own parameter: true lets the tutorial keep the panel open during its
// steps (each screen says how).
#include <string>

#include "platform/component.h"

// Panels closed without the tutorial flag: the edit panel (BuildingUI), the construction
// panel, the land field and the bakery.
class IHidable {
 public:
  virtual ~IHidable() = default;
  virtual void Hide() = 0;
};

// Panels closed with it: the shop, creatures, trades, obstacles, the energy hub.
class ITutorialHidable {
 public:
  virtual ~ITutorialHidable() = default;
  virtual void Hide(bool tutorial) = 0;
};

class IFarmingUI {
 public:
  virtual ~IFarmingUI() = default;
  virtual void HidePlantPanel() = 0;
  virtual void HideToolPanel() = 0;
  virtual void HideEatPanel() = 0;
};

class ICursorUI {
 public:
  virtual ~ICursorUI() = default;
  // Destroys the drop indicator under the cursor panel, if there is one.
  virtual void ClearPanel() = 0;
};

class IOrderUI {
 public:
  virtual ~IOrderUI() = default;
  virtual void ShowContent() = 0;
  virtual void HideContent(bool tutorial) = 0;
};

// The shop also closes as an ITutorialHidable.
class IStoreUI {
 public:
  virtual ~IStoreUI() = default;
  virtual void Show() = 0;
  // Fills the shop's list (its StoreContent.SetContent()).
  virtual void SetContent() = 0;
};

class IRewardUI {
 public:
  virtual ~IRewardUI() = default;
  // Opens with the next bundle; showAds offers the advertisement button.
  virtual void Show(bool showAds) = 0;
};

// A screen slot: the component found by its type name, and the interface the shell calls on it.
template <class I>
I* As(const engine::Ref<engine::Component>& slot) {
  return dynamic_cast<I*>(slot.get());
}
