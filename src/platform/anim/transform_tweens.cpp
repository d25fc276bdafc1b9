/*
 * Animates one property of a transform, sprite, text or trail through a pair of lambdas, one
 * reading the current value and one writing the next. Each function takes the tween manager from
 * the target's world, hands it an owner, the lambdas, the end value and the duration, and returns
 * the tween for chaining. The lambdas hold a raw pointer to the target, so they must not run after
 * it is gone; the owner passed beside them ties the tween to that lifetime. Transform tweens are
 * owned by the game object, the others by the component itself.
 */
#include "platform/anim/transform_tweens.h"

#include "platform/render/effects.h"
#include "platform/render/sprite.h"
#include "platform/render/text_mesh.h"
#include "platform/world.h"

namespace engine {

namespace {
// A transform reaches the world through its game object, so that pointer must be set before a
// tween is asked for.
TweenManager& TweensOf(Transform& t) {
  return t.gameObject->world().tweens;
}
TweenManager& TweensOf(Component& c) {
  return c.world().tweens;
}
}  // namespace

TweenPtr MoveTo(Transform& t, Vector3 world, float duration) {
  Transform* tr = &t;
  return TweensOf(t).To<Vector3>(
      t.gameObject, [tr] { return tr->position(); }, [tr](Vector3 v) { tr->SetPosition(v); }, world,
      duration);
}

TweenPtr MoveYTo(Transform& t, float worldY, float duration) {
  Transform* tr = &t;
  return TweensOf(t).To<float>(
      t.gameObject, [tr] { return tr->position().y; },
      [tr](float y) {
        // The position is read afresh at each write and only y is replaced, so x and z can be
        // moved by other code or another tween meanwhile.
        Vector3 p = tr->position();
        p.y = y;
        tr->SetPosition(p);
      },
      worldY, duration);
}

TweenPtr LocalMoveTo(Transform& t, Vector3 local, float duration) {
  Transform* tr = &t;
  return TweensOf(t).To<Vector3>(
      t.gameObject, [tr] { return tr->localPosition; }, [tr](Vector3 v) { tr->localPosition = v; }, local,
      duration);
}

TweenPtr LocalMoveYTo(Transform& t, float localY, float duration) {
  Transform* tr = &t;
  return TweensOf(t).To<float>(
      t.gameObject, [tr] { return tr->localPosition.y; }, [tr](float y) { tr->localPosition.y = y; }, localY,
      duration);
}

TweenPtr JumpTo(Transform& t, Vector3 world, float height, int jumps, float duration) {
  Transform* tr = &t;
  return TweensOf(t).Jump(
      t.gameObject, [tr] { return tr->position(); }, [tr](Vector3 v) { tr->SetPosition(v); }, world, height,
      jumps, duration);
}

TweenPtr ScaleTo(Transform& t, Vector3 scale, float duration) {
  Transform* tr = &t;
  return TweensOf(t).To<Vector3>(
      t.gameObject, [tr] { return tr->localScale; }, [tr](Vector3 v) { tr->localScale = v; }, scale,
      duration);
}

// Goes through the vector overload, so an uneven scale such as (1, 2, 1) tweened to 3 ends as (3,
// 3, 3).
TweenPtr ScaleTo(Transform& t, float uniform, float duration) {
  return ScaleTo(t, Vector3{uniform, uniform, uniform}, duration);
}

TweenPtr ScaleXTo(Transform& t, float x, float duration) {
  Transform* tr = &t;
  return TweensOf(t).To<float>(
      t.gameObject, [tr] { return tr->localScale.x; }, [tr](float v) { tr->localScale.x = v; }, x, duration);
}

TweenPtr ScaleYTo(Transform& t, float y, float duration) {
  Transform* tr = &t;
  return TweensOf(t).To<float>(
      t.gameObject, [tr] { return tr->localScale.y; }, [tr](float v) { tr->localScale.y = v; }, y, duration);
}

// The angles become one quaternion before the tween starts, so a target of 360 degrees is the same
// orientation as 0 and gives no full spin.
TweenPtr RotateTo(Transform& t, Vector3 worldEuler, float duration) {
  Transform* tr = &t;
  return TweensOf(t).To<Quaternion>(
      t.gameObject, [tr] { return tr->rotation(); }, [tr](Quaternion q) { tr->SetRotation(q); },
      Quaternion::Euler(worldEuler), duration);
}

TweenPtr LocalRotateTo(Transform& t, Vector3 localEuler, float duration) {
  Transform* tr = &t;
  return TweensOf(t).To<Quaternion>(
      t.gameObject, [tr] { return tr->localRotation; }, [tr](Quaternion q) { tr->localRotation = q; },
      Quaternion::Euler(localEuler), duration);
}

// Writes all four channels, alpha included, so running it together with FadeTo on the same
// renderer makes both write alpha.
TweenPtr ColorTo(SpriteRenderer& r, engine::Color target, float duration) {
  SpriteRenderer* sr = &r;
  return TweensOf(r).To<engine::Color>(
      &r, [sr] { return sr->color; }, [sr](engine::Color c) { sr->color = c; }, target, duration);
}

TweenPtr FadeTo(SpriteRenderer& r, float alpha, float duration) {
  SpriteRenderer* sr = &r;
  return TweensOf(r).To<float>(
      &r, [sr] { return sr->color.a; }, [sr](float a) { sr->color.a = a; }, alpha, duration);
}

TweenPtr ColorTo(TextMesh& text, engine::Color target, float duration) {
  TextMesh* tm = &text;
  return TweensOf(text).To<engine::Color>(
      &text, [tm] { return tm->color; }, [tm](engine::Color c) { tm->color = c; }, target, duration);
}

TweenPtr FadeTo(TextMesh& text, float alpha, float duration) {
  TextMesh* tm = &text;
  return TweensOf(text).To<float>(
      &text, [tm] { return tm->color.a; }, [tm](float a) { tm->color.a = a; }, alpha, duration);
}

TweenPtr StartWidthTo(TrailRenderer& trail, float width, float duration) {
  TrailRenderer* tr = &trail;
  return TweensOf(trail).To<float>(
      &trail, [tr] { return tr->startWidth; }, [tr](float w) { tr->startWidth = w; }, width, duration);
}

}  // namespace engine
