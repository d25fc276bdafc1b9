#pragma once
// Widgets that draw: a tinted picture (Image) or a text label (Text). Graphics are what a
// pointer hits: a graphic with raycastTarget set catches the pointer for its object and the
// handlers above it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/asset_refs.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/text_anchor.h"

namespace engine {

class Graphic;
template <>
inline constexpr uint16_t kComponentKind<Graphic> = ComponentKinds::kGraphic;

class Graphic : public Component {
 public:
  Graphic() { MarkKind(ComponentKinds::kGraphic); }
  Color color = Color::white();
  bool raycastTarget = true;

  // Fields shared by every graphic, for the Describe of each kind.
  template <class F>
  static void DescribeGraphic(F& f) {
    f.add("color", &Graphic::color);
    f.add("raycastTarget", &Graphic::raycastTarget);
  }
};

class Image : public Graphic {
 public:
  SEABED_COMPONENT(Image)
  static void Describe(Fields<Image>& f);

  // Sliced: the sprite's border keeps its size (scaled with the canvas) and the middle
  // stretches, so one small frame picture makes panels of every size.
  enum class Type { Simple, Filled, Sliced };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  SpriteRef sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Where the fill starts. Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top;
  // radial: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  float fillAmount = 1;  // 0..1, filled images only
  bool fillClockwise = true;
  bool preserveAspect = false;
  // Sliced: the border is drawn this many times smaller (more than 1 makes a thinner frame).
  float pixelsPerUnitMultiplier = 1;
};

// A stretch of text in one colour.
struct TextRun {
  std::string text;
  Color color;
  bool operator==(const TextRun&) const = default;
};

// Splits text with colour markup into runs: "<color=red>…</color>" and "<color=#rrggbb>…</color>"
// (or #rrggbbaa), nested or not. Text outside any tag has `base`. Anything that is not a
// well-formed colour tag (unknown tags, unknown colours, a stray closing tag) is shown as it is;
// an unclosed colour runs to the end. Neighbouring runs of one colour merge; empty runs drop.
std::vector<TextRun> ParseColorMarkup(std::string_view text, Color base);

class Text : public Graphic {
 public:
  SEABED_COMPONENT(Text)
  static void Describe(Fields<Text>& f);

  std::string text;
  std::string font;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;

  // What to draw: the markup's runs, or the whole text in `color` without rich text.
  std::vector<TextRun> Runs() const;
};

// Sets a label's text only when it differs: panels refresh their labels at every poll, and
// an unchanged label then costs no copy. A missing label is ignored.
void SetText(Text* label, const std::string& value);

// The player's text size: every text on the canvases is drawn at its font size times `factor`
// (the front end draws a text that no longer fits its box smaller again).
struct TextScale {
  float factor = 1;
};

}  // namespace engine
