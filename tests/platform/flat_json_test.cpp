/*
 * Checks the parser and writer for JSON objects whose values are strings, held as an ordered list
 * of key and value pairs. The first test parses, writes and parses again, so both directions
 * answer to one expected list. The second feeds texts that must be refused and looks at the reason
 * and at the cleared output. The last covers invalid bytes on the way out.
 */
#include "platform/flat_json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::FlatJsonObject;

TEST(FlatJson, ReadsPairsInTheTextsOrderAndWritesThemBackTheSame) {
  const std::string text =
      R"({"tail":"tail_02","hat":"hat_10","eyes":"","skin":"line\nbreak \"quoted\" \u00e9"})";
  FlatJsonObject object;
  std::string error;
  ASSERT_TRUE(engine::ParseFlatJson(text, object, error)) << error;
  const FlatJsonObject expected = {
      {"tail", "tail_02"}, {"hat", "hat_10"}, {"eyes", ""}, {"skin", "line\nbreak \"quoted\" \xc3\xa9"}};
  EXPECT_EQ(object, expected);

  FlatJsonObject again;
  ASSERT_TRUE(engine::ParseFlatJson(engine::WriteFlatJson(object), again, error)) << error;
  EXPECT_EQ(again, expected);
  EXPECT_EQ(engine::WriteFlatJson({{"b", "1"}, {"a", "2"}}), R"({"b":"1","a":"2"})");
  EXPECT_EQ(engine::WriteFlatJson({}), "{}");

  // A repeated key keeps its first position and takes its last value: a starts as 1 in slot 0 and
  // becomes 3 there.
  ASSERT_TRUE(engine::ParseFlatJson(R"( {"a":"1", "b":"2", "a":"3"} )", object, error));
  EXPECT_EQ(object, (FlatJsonObject{{"a", "3"}, {"b", "2"}}));

  // A big object (an edited save could hold one) reads in one pass, each key once.
  std::string big = "{";
  for (int i = 0; i < 100000; ++i)
    big += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":\"v\"";
  big += ",\"k7\":\"again\"}";
  ASSERT_TRUE(engine::ParseFlatJson(big, object, error)) << error;
  ASSERT_EQ(object.size(), 100000u);
  EXPECT_EQ(object[7].second, "again");
}

TEST(FlatJson, RefusesAnythingButAFlatObjectOfTexts) {
  struct Case {
    std::string text;
    std::string why;
  };
  // The two long rows never close their 100000 brackets, yet they expect the reason for the first
  // misplaced bracket instead of "not JSON".
  const Case cases[] = {
      {"", "not JSON"},
      {"[]", "not an object but an array"},
      {R"("hat")", "not an object but a string"},
      {R"({"hat": 3})", "a value is a number, not text"},
      {R"({"hat": null})", "a value is null, not text"},
      {R"({"hat": true})", "a value is a boolean, not text"},
      {R"({"hat": {"colour": "red"}})", "a value is a nested object, not text"},
      {R"({"hat": ["a"]})", "a value is an array, not text"},
      {R"({"hat": "a"} {"eyes": "b"})", "not JSON"},
      {R"({"hat": "a")", "not JSON"},
      {std::string(100000, '['), "not an object but an array"},
      {"{\"a\":" + std::string(100000, '{'), "a value is a nested object, not text"},
  };
  for (const Case& c : cases) {
    // Starts with a leftover pair, so the last check proves that a refusal empties the object.
    FlatJsonObject object = {{"left", "over"}};
    std::string error;
    EXPECT_FALSE(engine::ParseFlatJson(c.text, object, error)) << c.text.substr(0, 40);
    // rfind from position 0 matches only at the start, so detail may follow the reason.
    EXPECT_EQ(error.rfind(c.why, 0), 0u) << c.text.substr(0, 40) << ": " << error;
    EXPECT_TRUE(object.empty());
  }
}

TEST(FlatJson, TextThatIsNotUtf8IsWrittenAsReplacementCharacters) {
  const std::string written = engine::WriteFlatJson({{"hat", std::string("a\xff") + "b"}});
  EXPECT_EQ(written,
            "{\"hat\":\"a\xef\xbf\xbd"
            "b\"}");
}

}  // namespace
