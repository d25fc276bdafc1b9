/*
 * Gives buildings their shared selection behaviour: waking stores the picture's resting scale and
 * the footprint, and ties the footprint's edit event to Leave. Squash, IsEditing and PlacedName
 * work from what waking stored, so an override of Awake has to call this one.
 */
#include "world/selectable_object.h"

#include "platform/anim/transform_tweens.h"
#include "platform/fields.h"
#include "platform/render/sprite.h"
#include "platform/world.h"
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

void SelectableObject::Squash() {
  engine::SpriteRenderer* sprite = spriteRenderer.get();
  if (!sprite) return;
  engine::Transform& t = sprite->transform();
  const std::string tag = "Squash_" + std::to_string(GetInstanceID());
  // Killed before the scale is reset, or a running squash would go on writing over it.
  world().tweens.Kill(tag);
  t.localScale = restScale;
  // x and y run as separate chains under one tag: from a rest of 2, x goes to 2.2 and y to 1.8,
  // then both return to 2.
  const auto squash = [&](auto scaleTo, float rest, float squashed) {
    engine::TweenPtr back = scaleTo(t, rest, kUnsquashSeconds);
    back->SetId(tag);
    scaleTo(t, squashed, kSquashSeconds)->SetId(tag).Then(back);
  };
  squash(engine::ScaleXTo, restScale.x, restScale.x * 1.1f);
  squash(engine::ScaleYTo, restScale.y, restScale.y * 0.9f);
}

std::string SelectableObject::PlacedName() const {
  if (const ::PlaceableObject* placed = placeableObject.get()) return placed->name;
  return gameObject->name;
}
