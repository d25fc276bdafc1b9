#pragma once
// Text in the world (amounts on pickups, floating pop-ups). One line is
// characterSize × fontSize / 10 world units high (fontSize 0 is the font's own size, 10), so
// characterSize 1 with the default size gives lines one unit high. The anchor says which point
// of the text's box sits at the object's position.
#include <array>
#include <string>

#include "platform/fields.h"
#include "platform/math.h"
#include "platform/render/renderer.h"
#include "platform/text_anchor.h"

namespace engine {

template <>
struct EnumNames<TextAnchor> {
  static constexpr std::array<const char*, 9> names{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                    "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                    "LowerLeft",  "LowerCenter",  "LowerRight"};
};

enum class TextAlignment { Left, Center, Right };
template <>
struct EnumNames<TextAlignment> {
  static constexpr std::array<const char*, 3> names{"Left", "Center", "Right"};
};

class TextMesh : public Renderer {
 public:
  SEABED_COMPONENT(TextMesh)
  static void Describe(Fields<TextMesh>& f);

  static constexpr int kDefaultFontSize = 10;

  std::string text;
  int fontSize = 0;
  float characterSize = 1;
  float lineSpacing = 1;
  Color color = Color::white();
  TextAnchor anchor = TextAnchor::MiddleCenter;
  TextAlignment alignment = TextAlignment::Center;
  std::string font;  // a named font for the front end ("" is the default one)

  // Height of one line in world units, before the object's scale.
  float lineHeight() const {
    return characterSize * static_cast<float>(fontSize > 0 ? fontSize : kDefaultFontSize) / 10.0f;
  }
};

}  // namespace engine
