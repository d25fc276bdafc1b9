#pragma once
// A short floating text: when enabled it rises from the world origin by `moveY` over
// `duration` seconds and fades out in its last moments.
#include "platform/component.h"

namespace engine {
class TextMesh;
}

class Popup : public engine::Component {
 public:
  SEABED_COMPONENT(Popup)
  static void Describe(engine::Fields<Popup>& f);

  float moveY = 0;
  float duration = 0;
  engine::Ref<engine::TextMesh> text;  // among its children

  static constexpr float kFadeSeconds = 0.2f;

  void Awake() override;
  void OnEnable() override;
};
