#pragma once
// Small helpers the whole game uses: the time texts, delayed deactivation, list shuffling, and
// finding a component whose type a lower layer cannot name.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/random.h"
#include "platform/time.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine
class MainTimer;

namespace Extensions {

// "1H 2M 5S", "1M 5S" or "9S": the hours (0-23), minutes and seconds parts; days are not shown.
std::string ConvertTimeToString(engine::TimeSpan time);
// "1H", "1MIN" or "9SEC": only the largest part.
std::string ConvertTimeToStringV2(engine::TimeSpan time);
// Names in capitals, as the en-US culture writes them (the catalogue's names are plain ASCII).
std::string UpperCase(std::string text);
// Deactivates obj after seconds through the timer (empty tag), if obj still exists then.
void Deactive(MainTimer& timer, engine::GameObject* obj, float seconds);
// The first component registered under `typeName` on `root` or below it (depth first, this
// object first, inactive objects too), or null. For the screens and parts that live in a layer
// above the caller, whose headers the caller must not include.
engine::Component* FindByTypeName(const engine::GameObject& root, std::string_view typeName);
// For every i from the front: swap element i with a random one at i or after.
template <class T>
void Shuffle(std::vector<T>& list, engine::Random& random) {
  const int n = static_cast<int>(list.size());
  for (int i = 0; i < n; ++i) {
    const int j = random.Range(i, n);
    std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
  }
}

}  // namespace Extensions
