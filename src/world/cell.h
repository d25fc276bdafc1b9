#pragma once
// The marker drawn under one cell of an object being moved: its border and fill show in the
// access colours while that cell is free and in the denied colours while it is not.
#include "platform/component.h"
#include "platform/math.h"

namespace engine {
class SpriteRenderer;
}

class Cell : public engine::Component {
 public:
  SEABED_COMPONENT(Cell)
  static void Describe(engine::Fields<Cell>& f);

  engine::Color bAccessColor{0.3f, 1, 0.4f, 1};
  engine::Color bDeniedColor{1, 0.25f, 0.25f, 1};
  engine::Color fAccessColor{0.3f, 1, 0.4f, 0.35f};
  engine::Color fDeniedColor{1, 0.25f, 0.25f, 0.35f};
  engine::Ref<engine::SpriteRenderer> border;
  engine::Ref<engine::SpriteRenderer> fill;

  void Show();
  void Hide();
  // Only while the marker is shown: the denied or the access colours.
  void Block();
  void Unlock();

  void Awake() override;
  // A hidden marker always comes back in the access colours.
  void OnDisable() override;

 private:
  void Paint(engine::Color borderColor, engine::Color fillColor);
};
