#include "world/selectable_object.h"

#include "platform/fields.h"
#include "platform/render/sprite.h"
#include "world/placeable_object.h"

void SelectableObject::Describe(engine::Fields<SelectableObject>& f) {
  DescribeBase(f);
}

void SelectableObject::Awake() {
  if (spriteRenderer) restScale = spriteRenderer->transform().localScale;
  placeableObject = GetComponent<::PlaceableObject>();
  // Every building type lets its selection go when the player starts moving it.
  if (::PlaceableObject* placeable = placeableObject.get()) {
    placeable->EditEvent.Add(
        this, [this] { Leave(true); }, "Leave");
  }
}

bool SelectableObject::IsEditing() const {
  return placeableObject && placeableObject->Editing;
}
