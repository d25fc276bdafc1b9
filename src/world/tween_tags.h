#pragma once
// Tweens of a chain all carry the chain's id, so killing by id stops the chain wherever it is.
#include <string>

#include "platform/tween.h"

namespace WorldTweens {

inline engine::TweenPtr Tagged(engine::TweenPtr t, const std::string& id) {
  t->SetId(id);
  return t;
}
inline engine::TweenPtr Tagged(engine::TweenPtr t, int id) {
  t->SetId(id);
  return t;
}

}  // namespace WorldTweens
