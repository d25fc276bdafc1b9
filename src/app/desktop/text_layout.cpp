/*
 * Breaks coloured runs into lines in three passes. The text is first cut into word, space and
 * newline tokens; a greedy pass then places whole words on lines, holding spaces back until a word
 * follows them; last, the finished pieces are measured. The result has at least one line, even for
 * no text.
 */
#include "app/desktop/text_layout.h"

namespace desktop {

namespace {
// A stretch of one kind in one colour; each newline is a token of its own, with empty text.
struct Token {
  enum Kind { Word, Space, Newline } kind;
  std::string text;
  engine::Color color;
};

std::vector<Token> Tokenize(const std::vector<ColoredText>& runs) {
  std::vector<Token> out;
  for (const ColoredText& run : runs) {
    // Going byte by byte is fine for UTF-8: no byte of a multibyte character equals a space or a
    // newline.
    for (char c : run.text) {
      const Token::Kind kind = c == '\n' ? Token::Newline : (c == ' ' ? Token::Space : Token::Word);
      if (kind != Token::Newline && !out.empty() && out.back().kind == kind &&
          out.back().color == run.color) {
        out.back().text += c;
      } else {
        out.push_back({kind, kind == Token::Newline ? std::string() : std::string(1, c), run.color});
      }
    }
  }
  return out;
}

void Append(TextLine& line, const Token& t) {
  if (!line.pieces.empty() && line.pieces.back().color == t.color) {
    line.pieces.back().text += t.text;
  } else {
    line.pieces.push_back({t.text, t.color});
  }
}
}  // namespace

std::vector<TextLine> LayoutText(const std::vector<ColoredText>& runs, int maxWidth,
                                 const std::function<int(const std::string&)>& measure) {
  std::vector<TextLine> lines(1);
  int width = 0;              // of the current line, spaces included
  std::vector<Token> spaces;  // waiting for the next word on the line
  int spacesWidth = 0;
  // A word can be several tokens (a colour change inside it); it moves to a new line whole.
  const std::vector<Token> tokens = Tokenize(runs);
  for (size_t i = 0; i < tokens.size();) {
    const Token& t = tokens[i];
    if (t.kind == Token::Newline) {
      lines.emplace_back();
      width = 0;
      spaces.clear();
      spacesWidth = 0;
      ++i;
      continue;
    }
    if (t.kind == Token::Space) {
      spaces.push_back(t);
      spacesWidth += measure(t.text);
      ++i;
      continue;
    }
    size_t end = i;
    int wordWidth = 0;
    while (end < tokens.size() && tokens[end].kind == Token::Word)
      wordWidth += measure(tokens[end++].text);
    const bool lineHasText = !lines.back().pieces.empty();
    // With a box of 100, a line at 60, spaces of 5 and a word of 40 make 105, so the word starts a
    // new line and the spaces vanish. Without lineHasText, a word wider than the box would leave
    // an empty line before it.
    if (maxWidth > 0 && lineHasText && width + spacesWidth + wordWidth > maxWidth) {
      lines.emplace_back();
      width = 0;
    } else {
      for (const Token& s : spaces)
        Append(lines.back(), s);
      width += spacesWidth;
    }
    // Spaces reach a line only ahead of a word, so those before a newline or at the end of the
    // text are dropped, while an indent after a newline stays.
    spaces.clear();
    spacesWidth = 0;
    for (; i < end; ++i)
      Append(lines.back(), tokens[i]);
    width += wordWidth;
  }
  for (TextLine& line : lines) {
    line.width = 0;
    for (const ColoredText& piece : line.pieces) {
      // Measured afresh because Append may have merged tokens, and a joined string can differ in
      // width from the sum of its parts, through kerning for instance.
      line.widths.push_back(measure(piece.text));
      line.width += line.widths.back();
    }
  }
  return lines;
}

}  // namespace desktop
