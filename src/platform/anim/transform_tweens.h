#pragma once
// Tweens of transforms and renderers, owned by the object they move: destroying the object ends
// them silently. Each returns the tween so callers chain ease, delay, loops, id and callbacks:
//   engine::LocalMoveYTo(sprite->transform(), 2.5f, 0.1f)->SetEase(engine::Ease::OutQuad).SetId(tag);
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/tween.h"

namespace engine {

class SpriteRenderer;
class TextMesh;
class TrailRenderer;

// Position.
TweenPtr MoveTo(Transform& t, Vector3 world, float duration);
TweenPtr MoveYTo(Transform& t, float worldY, float duration);
TweenPtr LocalMoveTo(Transform& t, Vector3 local, float duration);
TweenPtr LocalMoveYTo(Transform& t, float localY, float duration);
// Hops to a world position: `jumps` arcs of `height` above the straight line.
TweenPtr JumpTo(Transform& t, Vector3 world, float height, int jumps, float duration);

// Scale (local).
TweenPtr ScaleTo(Transform& t, Vector3 scale, float duration);
TweenPtr ScaleTo(Transform& t, float uniform, float duration);
TweenPtr ScaleXTo(Transform& t, float x, float duration);
TweenPtr ScaleYTo(Transform& t, float y, float duration);

// Rotation, as Euler angles in degrees (the shorter way round).
TweenPtr RotateTo(Transform& t, Vector3 worldEuler, float duration);
TweenPtr LocalRotateTo(Transform& t, Vector3 localEuler, float duration);

// Colours.
TweenPtr ColorTo(SpriteRenderer& r, engine::Color target, float duration);
TweenPtr FadeTo(SpriteRenderer& r, float alpha, float duration);
TweenPtr ColorTo(TextMesh& text, engine::Color target, float duration);
TweenPtr FadeTo(TextMesh& text, float alpha, float duration);
TweenPtr StartWidthTo(TrailRenderer& trail, float width, float duration);

}  // namespace engine
