#pragma once
// The base of every building type: the selection controller calls Choose() on the building the
// player taps, Leave(hideUI) on the one selected before, and CutFocus() on the selected one
// while the camera pans. All three do nothing here; each building type overrides what it needs.
#include "platform/component.h"
#include "platform/math.h"

namespace engine {
class SpriteRenderer;
}
class PlaceableObject;

class SelectableObject : public engine::Component {
 public:
  SEABED_COMPONENT(SelectableObject)
  static void Describe(engine::Fields<SelectableObject>& f);
  // Building types describe these first, then their own fields (in a .cpp with platform/fields.h
  // and platform/render/sprite.h).
  template <class F>
  static void DescribeBase(F& f) {
    f.part("spriteRenderer", &SelectableObject::spriteRenderer, "Sprite", engine::Part::Optional);
    f.property("restScale", [](const SelectableObject& s) { return s.restScale; });
    f.method("Choose", &SelectableObject::Choose);
    f.method("Leave", &SelectableObject::Leave);
    f.method("CutFocus", &SelectableObject::CutFocus);
  }

  // The renderer of the child "Sprite", if there is one.
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  // That picture's scale as content sets it (buildings are drawn at many sizes): the squash of
  // a tap is relative to it and ends back on it.
  engine::Vector3 restScale = engine::Vector3::one();
  // The PlaceableObject on the same object (its footprint and edit mode).
  engine::Ref<::PlaceableObject> placeableObject;

  ::PlaceableObject* PlaceableObject() const { return placeableObject.get(); }
  // The name the records and the tutorial know it by: the placed object's unique name
  // ("OrderCenter_0"), or the object's own name when it stands on no footprint.
  std::string PlacedName() const;

  virtual void Choose() {}
  virtual void Leave(bool /*hideUI*/) {}
  virtual void CutFocus() {}

  // The building is being moved (its PlaceableObject is in edit mode): building types ignore
  // taps then.
  bool IsEditing() const;
  // The squash of a tap on the picture, about its resting size: x to 1.1 and y to 0.9 over
  // 0.15 s, each back over 0.2 s. A tap while it squashes starts it again from rest.
  void Squash();
  static constexpr float kSquashSeconds = 0.15f;
  static constexpr float kUnsquashSeconds = 0.2f;

  void Awake() override;
};
