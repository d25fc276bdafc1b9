#pragma once
// Tweens of widget values on the world's tween manager, owned by the widget: they end silently
// when it is destroyed. Chain easing, delays, ids and callbacks on the result as usual.
#include "platform/math.h"
#include "platform/tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class Slider;

TweenPtr TweenAlpha(CanvasGroup& group, float to, float duration);
TweenPtr TweenAnchoredPosition(RectTransform& rect, Vector2 to, float duration);
TweenPtr TweenFillAmount(Image& image, float to, float duration);
TweenPtr TweenValue(Slider& slider, float to, float duration);
TweenPtr TweenColor(Graphic& graphic, Color to, float duration);
// The graphic's colour alpha only.
TweenPtr TweenAlpha(Graphic& graphic, float to, float duration);

}  // namespace engine
