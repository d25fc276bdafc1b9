#pragma once
// Screens and buildings find their parts by child path ("Panel/Background/Amount"), as the scene
// contract names them.
#include <type_traits>

#include "platform/game_object.h"

// The T on the descendant at `path`, or null when either is missing.
template <class T>
T* FindPart(const engine::GameObject& from, const char* path) {
  engine::GameObject* o = from.Find(path);
  return o ? o->GetComponent<T>() : nullptr;
}

// The same for a slot that content may already have set: an empty slot takes the part at `path`
// (for an object slot, the object itself); a set one is kept.
template <class T>
void FillPart(const engine::GameObject& from, engine::Ref<T>& slot, const char* path) {
  if (slot) return;
  if constexpr (std::is_same_v<T, engine::GameObject>) {
    slot = from.Find(path);
  } else {
    slot = FindPart<T>(from, path);
  }
}
