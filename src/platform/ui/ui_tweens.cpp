/*
 * Builds tweens that animate one value of a widget. Each public function supplies a getter and a
 * setter, and WidgetTween wraps both in a guard for the widget's life before handing them to the
 * world's tween manager.
 */
#include "platform/ui/ui_tweens.h"

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/world.h"

namespace engine {

namespace {
// Reads and writes through a Ref, so a tween finished by hand after its widget died touches nothing.
template <class W, class V, class Get, class Set>
TweenPtr WidgetTween(W& widget, V to, float duration, Get get, Set set) {
  // Captured by value in both lambdas, since they outlive this call. A getter asked after the
  // widget's death gives a default V.
  Ref<W> ref(&widget);
  return widget.world().tweens.template To<V>(
      &widget, [ref, get]() -> V { return ref ? get(*ref.get()) : V{}; },
      [ref, set](V v) {
        if (W* w = ref.get()) set(*w, v);
      },
      to, duration);
}
}  // namespace

TweenPtr TweenAlpha(CanvasGroup& group, float to, float duration) {
  return WidgetTween(
      group, to, duration, [](CanvasGroup& g) { return g.alpha; },
      [](CanvasGroup& g, float v) { g.alpha = v; });
}

TweenPtr TweenAnchoredPosition(RectTransform& rect, Vector2 to, float duration) {
  return WidgetTween(
      rect, to, duration, [](RectTransform& r) { return r.anchoredPosition; },
      [](RectTransform& r, Vector2 v) { r.anchoredPosition = v; });
}

TweenPtr TweenFillAmount(Image& image, float to, float duration) {
  return WidgetTween(
      image, to, duration, [](Image& i) { return i.fillAmount; },
      [](Image& i, float v) { i.fillAmount = v; });
}

// Goes through value() and SetValue, not a field, so each step takes the same path as any other
// call of the setter.
TweenPtr TweenValue(Slider& slider, float to, float duration) {
  return WidgetTween(
      slider, to, duration, [](Slider& s) { return s.value(); }, [](Slider& s, float v) { s.SetValue(v); });
}

TweenPtr TweenColor(Graphic& graphic, Color to, float duration) {
  return WidgetTween(
      graphic, to, duration, [](Graphic& g) { return g.color; }, [](Graphic& g, Color v) { g.color = v; });
}

// Changes made to red, green and blue meanwhile are kept, whereas TweenColor writes the whole
// colour.
TweenPtr TweenAlpha(Graphic& graphic, float to, float duration) {
  return WidgetTween(
      graphic, to, duration, [](Graphic& g) { return g.color.a; },
      [](Graphic& g, float v) { g.color.a = v; });
}

}  // namespace engine
