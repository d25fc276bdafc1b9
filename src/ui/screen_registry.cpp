/*
 * Keeps one entry per screen type, in registration order. A world's copy is taken once, so screens
 * added to the global registry afterwards do not reach that world.
 */
#include "ui/screen_registry.h"

#include <memory>

#include "platform/world.h"

ScreenRegistry& ScreenRegistry::Global() {
  static ScreenRegistry registry;
  return registry;
}

ScreenRegistry& ScreenRegistry::Of(engine::World& world) {
  if (ScreenRegistry* own = world.Find<ScreenRegistry>()) return *own;
  auto copy = std::make_shared<ScreenRegistry>(Global());
  world.Set(copy);
  return *copy;
}

size_t ScreenRegistry::Put(ScreenEntry entry) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].type == entry.type) {
      // Replacing in place keeps the screen's turn in its groups, but drops the closes and back
      // action set before.
      entries_[i] = std::move(entry);
      return i;
    }
  }
  entries_.push_back(std::move(entry));
  return entries_.size() - 1;
}

const ScreenEntry* ScreenRegistry::Announcing(std::string_view event) const {
  for (const ScreenEntry& entry : entries_) {
    if (!entry.event.empty() && entry.event == event) return &entry;
  }
  return nullptr;
}
