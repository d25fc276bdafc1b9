// What the log and the messages print of text from outside stays on its line and steers no
// terminal, however hostile the text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"

namespace {

TEST(Printable, EscapesWhatIsNotPrintableAndCutsWhatIsLong) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"Small_House_3", "Small_House_3"},
      {"farm\nINFO: forged line", "farm\\nINFO: forged line"},
      {"a\rb\tc", "a\\rb\\tc"},
      {"\x1b[2J\x07", "\\x1b[2J\\x07"},
      {"back\\slash", "back\\\\slash"},
      {"Grüße 🐟", "Grüße 🐟"},
      {"\xff\xfe broken", "\\xff\\xfe broken"},
      {"\xc2\x9b"
       "31m",
       "\\xc2\\x9b31m"},           // the C1 control CSI, as UTF-8
      {"\xe2\x82", "\\xe2\\x82"},  // a sequence cut short
      {std::string("nul\0inside", 10), "nul\\x00inside"},
      {std::string(500, 'k'), std::string(160, 'k') + "... (500 bytes)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(engine::Printable(c.in), c.out) << c.out;
  EXPECT_EQ(engine::Printable("abcdef", 3), "abc... (6 bytes)");
}

TEST(Printable, ALogLineStaysOneLine) {
  std::vector<std::string> lines;
  engine::Log::SetSink([&](const std::string& line) { lines.push_back(line); });
  engine::Log::Line("record \"x\ny\" refused: C:\\path");
  engine::Log::Line(std::string(10000, 'z'));
  engine::Log::SetSink(nullptr);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "record \"x\\ny\" refused: C:\\path") << "a backslash of the message itself stays";
  EXPECT_LT(lines[1].size(), 4200u);
  EXPECT_EQ(engine::Log::Recent().back(), lines[1]);
}

TEST(Log, DebugLinesAreKeptButShownOnlyWhenVerbose) {
  std::vector<std::string> shown;
  engine::Log::SetSink([&](const std::string& line) { shown.push_back(line); });
  engine::Log::ClearRecent();

  engine::Log::Debug("quiet detail");
  engine::Log::Line("a warning");
  engine::Log::SetVerbose(true);
  engine::Log::Debug("loud detail");
  engine::Log::SetVerbose(false);

  engine::Log::SetSink(nullptr);
  EXPECT_EQ(shown, (std::vector<std::string>{"a warning", "loud detail"}));
  // The runner's `expect log` reads what was kept, shown or not.
  EXPECT_EQ(engine::Log::Recent(), (std::vector<std::string>{"quiet detail", "a warning", "loud detail"}));
  engine::Log::ClearRecent();
}

}  // namespace
