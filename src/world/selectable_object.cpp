#include "world/selectable_object.h"

#include "platform/anim/transform_tweens.h"
#include "platform/fields.h"
#include "platform/render/sprite.h"
#include "platform/world.h"
#include "world/placeable_object.h"
#include "world/tween_tags.h"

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

void SelectableObject::TapSquash() {
  engine::SpriteRenderer* sprite = spriteRenderer.get();
  if (!sprite) return;
  engine::Transform& s = sprite->transform();
  const int id = GetInstanceID();
  world().tweens.Kill(id);
  s.localScale = restScale;
  const engine::Vector3 squashed{restScale.x * 1.1f, restScale.y * 0.9f, restScale.z};
  WorldTweens::Tagged(engine::ScaleTo(s, squashed, 0.15f), id)
      ->Then(WorldTweens::Tagged(engine::ScaleTo(s, restScale, 0.2f), id));
}
