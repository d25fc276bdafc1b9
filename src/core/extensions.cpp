/*
 * Stateless helpers: two shorten a time span to text, one capitalises ASCII, one switches an
 * object off later through a MainTimer, and one searches an object tree by type name.
 */
#include "core/extensions.h"

#include "core/main_timer.h"
#include "platform/component.h"
#include "platform/game_object.h"

namespace Extensions {

std::string ConvertTimeToString(engine::TimeSpan time) {
  const int h = time.Hours();
  const int m = time.Minutes();
  const int s = time.Seconds();
  // Smaller parts are written even when zero: 3600 seconds give "1H 0M 0S".
  if (h > 0) return std::to_string(h) + "H " + std::to_string(m) + "M " + std::to_string(s) + "S";
  if (m > 0) return std::to_string(m) + "M " + std::to_string(s) + "S";
  return std::to_string(s) + "S";
}

std::string ConvertTimeToStringV2(engine::TimeSpan time) {
  if (time.Hours() > 0) return std::to_string(time.Hours()) + "H";
  if (time.Minutes() > 0) return std::to_string(time.Minutes()) + "MIN";
  return std::to_string(time.Seconds()) + "SEC";
}

std::string UpperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

void Deactive(MainTimer& timer, engine::GameObject* obj, float seconds) {
  // The callback keeps a Ref, not the bare pointer, since the object may be destroyed before the
  // timer fires.
  engine::Ref<engine::GameObject> target = obj;
  timer.Add(MainTimer::Callback([target] {
              if (target) target->SetActive(false);
            }),
            seconds, "");
}

engine::Component* FindByTypeName(const engine::GameObject& root, std::string_view typeName) {
  for (const auto& c : root.components()) {
    if (c->TypeName() == typeName) return c.get();
  }
  for (const engine::GameObject* child : root.children()) {
    // Each child's whole subtree is searched before its next sibling.
    if (engine::Component* found = FindByTypeName(*child, typeName)) return found;
  }
  return nullptr;
}

}  // namespace Extensions
