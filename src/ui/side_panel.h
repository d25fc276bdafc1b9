#pragma once
// The base of the HUD's small panels that receive flying pickups (gold, HC, level, population,
// storage ...). A pickup finds its panel by object name through the UI controller, shows it for
// a few seconds, flies to its `target` and hands over its amount with EnterItem.
//
// Show(hide): nothing if locked; an automatic hide still pending is cancelled; the panel is
// activated and scales to (1, 1, 1) (0.3 s, out-back, "SShow_" + id); with hide it hides itself
// again 3 s later. Hide(): nothing if locked; it collapses to (0, 1, 1) (0.3 s, in-back,
// "SHide_" + id) and is then deactivated. A locked panel stays as it is, always visible.
#include <string>

#include "platform/component.h"

class SidePanel : public engine::Component {
 public:
  SEABED_COMPONENT(SidePanel)
  static void Describe(engine::Fields<SidePanel>& f);
  template <class F>
  static void DescribeBase(F& f) {
    f.add("target", &SidePanel::target);
    f.add("locked", &SidePanel::locked);
    f.property("show", [](const SidePanel& p) { return p.show; });
    f.method("Show", &SidePanel::Show);
    f.method("Hide", &SidePanel::Hide);
    f.method("EnterItem", &SidePanel::EnterItem);
  }

  // Where pickups fly to and what pulses when one lands (the panel's icon).
  engine::Ref<engine::GameObject> target;
  bool locked = false;
  bool show = false;

  static constexpr float kAutoHideSeconds = 3.0f;

  void Show(bool hide);
  void Hide();
  // A pickup carrying `amount` landed here.
  virtual void EnterItem(int /*amount*/) {}

  std::string ShowTag() const { return "SShow_" + std::to_string(GetInstanceID()); }
  std::string HideTag() const { return "SHide_" + std::to_string(GetInstanceID()); }

  // The object pickups fly to: the target, or the panel itself without one.
  engine::GameObject* Target() const;
};
