#pragma once
// Screens find their parts by child path ("Panel/Background/Amount"), as the scene contract
// names them.
#include "platform/game_object.h"

// The T on the descendant at `path`, or null when either is missing.
template <class T>
T* FindPart(const engine::GameObject& from, const char* path) {
  engine::GameObject* o = from.Find(path);
  return o ? o->GetComponent<T>() : nullptr;
}
