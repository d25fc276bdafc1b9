/*
 * Registers the content fields of pictures and labels, and turns a label's text into coloured runs
 * for drawing. Text::Runs hands rich text to ParseColorMarkup, which scans it once with a stack of
 * open colours and a buffer of characters not yet put in a run.
 */
#include "platform/ui/graphic.h"

#include "platform/fields.h"
#include "platform/render/text_mesh.h"  // the anchor names

namespace engine {

template <>
struct EnumNames<Image::Type> {
  // The names stand in the order of the enumerators, so a new type needs its name at the same
  // position.
  static constexpr std::array<const char*, 3> names{"Simple", "Filled", "Sliced"};
};
template <>
struct EnumNames<Image::FillMethod> {
  static constexpr std::array<const char*, 3> names{"Horizontal", "Vertical", "Radial360"};
};

void Image::Describe(Fields<Image>& f) {
  DescribeGraphic(f);
  f.add("sprite", &Image::sprite);
  f.add("type", &Image::type);
  f.add("fillMethod", &Image::fillMethod);
  f.add("fillOrigin", &Image::fillOrigin);
  f.add("fillAmount", &Image::fillAmount);
  f.add("fillClockwise", &Image::fillClockwise);
  f.add("preserveAspect", &Image::preserveAspect);
  f.add("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
}

void Text::Describe(Fields<Text>& f) {
  DescribeGraphic(f);
  f.add("text", &Text::text);
  f.add("font", &Text::font);
  f.add("fontSize", &Text::fontSize);
  f.add("alignment", &Text::alignment);
  f.add("richText", &Text::richText);
}

// With a white base, "a<color=red>b</color>c" gives a white "a", a red "b" and a white "c".
std::vector<TextRun> ParseColorMarkup(std::string_view text, Color base) {
  static constexpr std::string_view kOpen = "<color=";
  static constexpr std::string_view kClose = "</color>";
  std::vector<TextRun> runs;
  std::vector<Color> open;
  std::string pending;
  auto current = [&] { return open.empty() ? base : open.back(); };
  auto flush = [&] {
    if (pending.empty()) return;
    if (!runs.empty() && runs.back().color == current()) {
      runs.back().text += pending;
    } else {
      runs.push_back({pending, current()});
    }
    pending.clear();
  };
  size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, kOpen.size(), kOpen) == 0) {
      // When the tag has no '>' or its colour does not parse, control falls to the bottom of the
      // loop, which keeps this one character as text and goes on with the next.
      const size_t end = text.find('>', i);
      if (end != std::string_view::npos) {
        std::string value(text.substr(i + kOpen.size(), end - i - kOpen.size()));
        // The length check matters for a lone quote, which is both front and back and would make
        // size() - 2 wrap around.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
          value = value.substr(1, value.size() - 2);
        Color c;
        if (Color::Parse(value, c)) {
          // The buffered text belongs to the colour in force before the tag, so it is flushed
          // before the stack changes; the closing tag does the same.
          flush();
          open.push_back(c);
          i = end + 1;
          continue;
        }
      }
    } else if (!open.empty() && text.compare(i, kClose.size(), kClose) == 0) {
      flush();
      open.pop_back();
      i += kClose.size();
      continue;
    }
    pending += text[i];
    ++i;
  }
  flush();
  return runs;
}

void SetText(Text* label, const std::string& value) {
  if (label && label->text != value) label->text = value;
}

std::vector<TextRun> Text::Runs() const {
  if (richText) return ParseColorMarkup(text, color);
  // Empty text gives no runs here either, as in the parser.
  if (text.empty()) return {};
  return {TextRun{text, color}};
}

}  // namespace engine
