#pragma once
// The screens of every subsystem as the UI controller knows them: the name a full panel announces
// when it opens and closes (ContentUI::ShowEvent), what its opening closes, and how the
// controller closes it together with the others. Each subsystem adds its screens from its
// registration (Register<Name>Types):
//
//   ScreenRegistry::Global()
//       .Add<OrderUI>("Order", ScreenOpening::ClosesInteractions)
//       .ClosesWith(ScreenGroup::Buildings, [](OrderUI& orders) { orders.HideContent(true); });
//
// The controller finds each registered type under the UI root when it wakes; a screen that is
// not there is skipped. A group closes in the order its screens were registered.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/component.h"

namespace engine {
class World;
}

// What opening a full panel closes.
enum class ScreenOpening {
  Nothing,
  // The drop indicator under the cursor and the interaction panels; the HUD's bottom bar goes.
  ClosesInteractions,
  // The same, and every building panel (the level-up, reward and currency screens).
  ClosesInteractionsAndBuildings,
  // The farming panels (the construction and farming panels themselves).
  ClosesFarming,
  // The farming panels, and both HUD bars go (the edit panel).
  ClosesFarmingAndBars,
};

// The sets of screens the controller closes together.
enum class ScreenGroup {
  Cursor,        // the drop indicator under the cursor, cleared first
  Interactions,  // UIController::ClearIntectionsUI: the edit, construction and farming panels
  Farming,       // the farming panel's plant, tool and food panels
  Buildings,     // UIController::AllClearBuildsUI: every building panel
};

struct ScreenEntry {
  std::string type;   // the screen component's registered type name
  std::string event;  // the name it announces; empty for a screen that announces none
  ScreenOpening opening = ScreenOpening::Nothing;
  // While it is open, taps on buildings are ignored (the edit and the placement panels).
  bool holdsBuildingTaps = false;
  struct Close {
    ScreenGroup group;
    std::function<void(engine::Component&)> close;
  };
  std::vector<Close> closes;
  // How the Escape key (a phone's back button) closes the topmost part of it; the first close
  // when it gives none.
  std::function<void(engine::Component&)> back;
};

class ScreenRegistry {
 public:
  // Where the subsystems register, once for every world to come.
  static ScreenRegistry& Global();
  // The registry of one world's UI controller: a copy of the global one when it is first asked
  // for (a test may add stand-ins to it before the controller wakes).
  static ScreenRegistry& Of(engine::World& world);

  template <class T>
  class Adding {
   public:
    Adding(ScreenRegistry& registry, size_t index) : registry_(registry), index_(index) {}
    // Taps on buildings are ignored while it is open.
    Adding& HoldsBuildingTaps() {
      registry_.entries_[index_].holdsBuildingTaps = true;
      return *this;
    }
    // How the controller closes it with the `group`.
    Adding& ClosesWith(ScreenGroup group, std::function<void(T&)> close) {
      registry_.entries_[index_].closes.push_back({group, [close = std::move(close)](engine::Component& c) {
                                                     if (auto* screen = dynamic_cast<T*>(&c)) close(*screen);
                                                   }});
      return *this;
    }

    // How Escape closes its topmost part (a pop-up of its own first, then the screen).
    Adding& GoesBackWith(std::function<void(T&)> back) {
      registry_.entries_[index_].back = [back = std::move(back)](engine::Component& c) {
        if (auto* screen = dynamic_cast<T*>(&c)) back(*screen);
      };
      return *this;
    }

   private:
    ScreenRegistry& registry_;
    size_t index_;
  };

  // Adds the screen of type T (or starts it again, when T was added before), announcing `event`.
  template <class T>
  Adding<T> Add(std::string event = {}, ScreenOpening opening = ScreenOpening::Nothing) {
    ScreenEntry entry;
    entry.type = T::StaticTypeName();
    entry.event = std::move(event);
    entry.opening = opening;
    return Adding<T>(*this, Put(std::move(entry)));
  }
  // The same for a type given by name (a stand-in), with its closes already set.
  void Add(ScreenEntry entry) { Put(std::move(entry)); }

  const std::vector<ScreenEntry>& Entries() const { return entries_; }
  // The entry that announces `event`, or null.
  const ScreenEntry* Announcing(std::string_view event) const;

 private:
  size_t Put(ScreenEntry entry);
  std::vector<ScreenEntry> entries_;
};
