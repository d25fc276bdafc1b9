#pragma once
// Lines of coloured text: runs broken at newlines and, when the box has a width, between words
// so that no line is wider than the box (a word wider than the box stands on a line alone).
// Spaces at the end of a wrapped line are dropped. Neighbouring pieces of one colour on a line
// merge, so each line is drawn in as few pieces as it has colours.
#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace desktop {

struct ColoredText {
  std::string text;
  engine::Color color;
};

struct TextLine {
  std::vector<ColoredText> pieces;
  std::vector<int> widths;  // of each piece
  int width = 0;
};

// `measure` gives the width of a string in pixels; maxWidth <= 0 wraps only at newlines.
std::vector<TextLine> LayoutText(const std::vector<ColoredText>& runs, int maxWidth,
                                 const std::function<int(const std::string&)>& measure);

}  // namespace desktop
