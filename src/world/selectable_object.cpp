#include "world/selectable_object.h"

#include "platform/fields.h"
#include "platform/render/sprite.h"

void SelectableObject::Describe(engine::Fields<SelectableObject>& f) {
  DescribeBase(f);
}

void SelectableObject::Awake() {
  if (engine::GameObject* sprite = gameObject->Find("Sprite"))
    spriteRenderer = sprite->GetComponent<engine::SpriteRenderer>();
  // placeableObject: set once the grid's PlaceableObject exists (the world's placement code).
}

bool SelectableObject::IsEditing() const {
  // Nothing on the map can be moved until placeable objects exist; the placement code answers
  // here from PlaceableObject::Editing.
  return false;
}
