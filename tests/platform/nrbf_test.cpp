// The MS-NRBF reader and writer on a small schema of their own, and the reader against hostile
// streams: every refusal must be a clean error with an offset, never a crash or a hang.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/nrbf/canonical_json.h"
#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

namespace {

using namespace engine::nrbf;

struct Pair {
  Text Name;
  int32_t Amount = 0;
};

// Mixes a string, float array, optional date, bool, float and array of structs, so a single leaf
// takes a stream through several member encodings. Id, Values, When and Pairs can also be null,
// which the tests keep apart from empty.
struct Leaf {
  Text Id;
  FloatArray Values;
  OptionalDateTime When;
  bool Flag = false;
  float Weight = 0;
  StructArray<Pair> Pairs;
};

struct Node {
  int32_t Count = 0;
  Text Name;
  std::unique_ptr<Leaf> Child;
  List<Leaf> Leaves;
  std::unique_ptr<Node> Next;  // lets a stream nest objects as deep as it likes
};

const Class<Pair>& PairClass() {
  // Built on first use and kept for the whole run. Other descriptions and the schema refer to this
  // one object, and a test compares its address, so every call has to return the same instance.
  static const auto c =
      DescribeClass<Pair>("T+Pair", {Field<&Pair::Name>("Name"), Field<&Pair::Amount>("Amount")}, true);
  return c;
}
const Class<Leaf>& LeafClass() {
  // Fields stand in stream order. The hand-made class records list their members in the order of
  // these descriptions, and the reader reports the name it expected at a position, so reordering a
  // field here changes which streams are accepted.
  static const auto c = DescribeClass<Leaf>("T+Leaf", {
                                                          Field<&Leaf::Id>("Id"),
                                                          Field<&Leaf::Values>("Values"),
                                                          Field<&Leaf::When>("When"),
                                                          Field<&Leaf::Flag>("Flag"),
                                                          Field<&Leaf::Weight>("Weight"),
                                                          Field<&Leaf::Pairs>("Pairs", PairClass()),
                                                      });
  return c;
}
const Class<Node>& NodeClass() {
  // Next refers to the class being described, so the description is filled in once it exists.
  static Class<Node> c;
  // The lambda runs once, on the first call. Calling NodeClass() from inside its own initialiser
  // would re-enter an unfinished static, so c is built empty first, its address is given to the
  // Next field, and the finished description is then assigned into that same object.
  static const bool filled = [] {
    c = DescribeClass<Node>("T+Node", {
                                          Field<&Node::Count>("Count"),
                                          Field<&Node::Name>("Name"),
                                          Field<&Node::Child>("Child", LeafClass()),
                                          Field<&Node::Leaves>("Leaves", LeafClass()),
                                          Field<&Node::Next>("Next", c),
                                      });
    return true;
  }();
  (void)filled;
  return c;
}

const Schema& TestSchema() {
  // The string is the library name the schema goes with. The pointers stay valid because each
  // description is a function-local static.
  static const Schema s{"TestLib, Version=1.0.0.0", {&NodeClass(), &LeafClass(), &PairClass()}};
  return s;
}

std::vector<uint8_t> Write(const Node& node) {
  Writer writer(TestSchema());
  std::vector<uint8_t> out;
  Error error;
  // EXPECT rather than ASSERT, since the function returns a value: after a failed write the test
  // is marked failed and still goes on with whatever is in out.
  EXPECT_TRUE(writer.Write(NodeClass(), &node, out, error)) << error.ToString();
  return out;
}

bool Read(const std::vector<uint8_t>& bytes, AnyObject& out, Error& error, ReadLimits limits = {}) {
  Reader reader(TestSchema(), limits);
  return reader.Read(bytes, out, error);
}

std::unique_ptr<Leaf> MakeLeaf(const std::string& id) {
  auto leaf = std::make_unique<Leaf>();
  leaf->Id = id;
  // Values that a careless conversion would change: negative zero differs from zero only in its
  // sign bit, and 3e38 lies close to the largest finite float, about 3.4e38.
  leaf->Values = std::vector<float>{1.5f, -0.0f, 3e38f};
  // A tick is 100 nanoseconds, so the last seven digits are the fraction .1234567 of a second.
  // Rounding to milliseconds or microseconds anywhere on the way would show up.
  leaf->When = engine::DateTime(638461028961234567, engine::DateTimeKind::Utc);
  leaf->Flag = true;
  leaf->Weight = 0.25f;
  // One name is null and "a" occurs twice, so both a missing and a repeated string pass through
  // the struct array.
  leaf->Pairs = std::vector<Pair>{{"a", 1}, {std::nullopt, -2}, {"a", 3}};
  return leaf;
}

Node SampleNode() {
  Node node;
  node.Count = 7;
  node.Name = "root";
  node.Child = MakeLeaf("child");
  node.Leaves = List<Leaf>::Empty();
  node.Leaves.Add(MakeLeaf("one"));
  node.Leaves.Add(nullptr);
  node.Leaves.Add(MakeLeaf("root"));  // the same text as the node's name: written once
  node.Next = std::make_unique<Node>();
  node.Next->Name = "next";
  return node;
}

// ---- hand-made streams ------------------------------------------------------------------

struct Stream {
  std::vector<uint8_t> b;
  Stream& u8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  // Copies the integer in the machine's own byte order, which agrees with the format's
  // little-endian integers on a little-endian host.
  Stream& i32(int32_t v) {
    uint8_t raw[4];
    std::memcpy(raw, &v, 4);
    b.insert(b.end(), raw, raw + 4);
    return *this;
  }
  // Writes the length as a variable-length integer, seven bits a byte with the lowest first, where
  // the top bit says that more follow. A length of 200 becomes 0xC8 0x01: the low seven bits with
  // the top bit set, then 200 >> 7 = 1.
  Stream& lps(const std::string& s) {
    size_t n = s.size();
    while (n >= 0x80) {
      u8(static_cast<uint8_t>(n | 0x80));
      n >>= 7;
    }
    u8(static_cast<uint8_t>(n));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  // Writes the stream header with the chosen root id and version 1.0, then declares "TestLib" as
  // library 2. The class records below refer to that 2, and hand-made objects therefore take ids
  // 1, 3 and up.
  Stream& header(int32_t root = 1) {
    return u8(0).i32(root).i32(-1).i32(1).i32(0).u8(0x0C).i32(2).lps("TestLib");
  }
  // The full ClassWithMembersAndTypes record of T+Node, up to its member values.
  Stream& nodeClass(int32_t id) {
    u8(0x05).i32(id).lps("T+Node").i32(5).lps("Count").lps("Name").lps("Child").lps("Leaves").lps("Next");
    // One type code per member, in the order of the names: primitive, string, class, system class,
    // class.
    u8(0).u8(1).u8(4).u8(3).u8(4);
    // Extra type details follow for the members that need them: the primitive kind for Count, name
    // and library for Child, only a name for the system class Leaves, name and library for Next.
    // The string member has none, so nothing stands here for Name.
    u8(8)
        .lps("T+Leaf")
        .i32(2)
        .lps("System.Collections.Generic.List`1[[T+Leaf, TestLib]]")
        .lps("T+Node")
        .i32(2);
    // The library id of T+Node itself closes the record. A caller must append five member values
    // next, in field order.
    return i32(2);
  }
  Stream& end() { return u8(0x0B); }
};

::testing::AssertionResult Refused(const std::vector<uint8_t>& bytes, const std::string& expect,
                                   ReadLimits limits = {}) {
  AnyObject out;
  Error error;
  // Four things make a clean refusal: Read fails, no object is left in out, the message contains
  // the expected text, and the offset lies within the input. An offset equal to the size is
  // allowed, because a read can fail exactly at the end.
  if (Read(bytes, out, error, limits)) return ::testing::AssertionFailure() << "the stream was accepted";
  if (out) return ::testing::AssertionFailure() << "an object was left behind";
  if (error.message.find(expect) == std::string::npos) {
    return ::testing::AssertionFailure()
           << "error \"" << error.ToString() << "\" does not say \"" << expect << "\"";
  }
  if (error.offset > bytes.size())
    return ::testing::AssertionFailure() << "offset past the end: " << error.offset;
  return ::testing::AssertionSuccess();
}

// ---- round trips ---------------------------------------------------------------------------

TEST(Nrbf, WhatIsWrittenReadsBackToTheSameObjectAndBytes) {
  const Node node = SampleNode();
  const auto bytes = Write(node);
  AnyObject back;
  Error error;
  ASSERT_TRUE(Read(bytes, back, error)) << error.ToString();
  // An assertion that stops the test, because the static_cast below is only valid if the object
  // really is a Node.
  ASSERT_EQ(back.type(), &NodeClass());
  EXPECT_EQ(ToCanonicalJson(NodeClass(), back.get()), ToCanonicalJson(NodeClass(), &node));
  const auto* read = static_cast<const Node*>(back.get());
  // Three elements were added to an empty list: the capacity is 4 and the version counts the three
  // additions. Both belong to the stored form of the list, so they must survive for the bytes to
  // match again.
  EXPECT_EQ(read->Leaves.capacity(), 4);
  EXPECT_EQ(read->Leaves.version(), 3);
  EXPECT_EQ(Write(*read), bytes);
}

TEST(Nrbf, NullsAndEmptiesStayApart) {
  Node node;
  node.Leaves = List<Leaf>::Empty();
  node.Child = std::make_unique<Leaf>();
  node.Child->Values = std::vector<float>{};
  node.Child->Pairs = std::vector<Pair>{};
  node.Child->Id = "";
  AnyObject back;
  Error error;
  ASSERT_TRUE(Read(Write(node), back, error)) << error.ToString();
  const auto* read = static_cast<const Node*>(back.get());
  EXPECT_FALSE(read->Leaves.IsNull());
  EXPECT_TRUE(read->Leaves.empty());
  EXPECT_FALSE(read->Name.has_value());
  EXPECT_EQ(read->Child->Id, std::string());
  EXPECT_TRUE(read->Child->Values.has_value());
  EXPECT_TRUE(read->Child->Pairs.has_value());
  EXPECT_FALSE(read->Child->When.has_value());
  EXPECT_EQ(read->Next, nullptr);
}

TEST(Nrbf, JsonFormRoundTripsThroughTheParser) {
  const Node node = SampleNode();
  const std::string json = ToCanonicalJson(NodeClass(), &node);
  AnyObject parsed;
  std::string error;
  ASSERT_TRUE(FromCanonicalJson(json, TestSchema(), parsed, error)) << error;
  EXPECT_EQ(ToCanonicalJson(NodeClass(), parsed.get()), json);
}

// The form is strict: each member must be present even when it is null, and none may be added. The
// count 4294967296 is 2^32, which would silently become 0 if it were cut to 32 bits.
TEST(Nrbf, JsonParserRefusesWhatTheFormDoesNotAllow) {
  struct Case {
    const char* json;
    const char* expect;
  } cases[] = {
      {"[]", "\"$type\""},
      {R"({"$type": "T+Other"})", "unknown record class"},
      {R"({"$type": "T+Pair", "Name": null, "Amount": 1})", "unknown record class"},  // a struct is no record
      {R"({"$type": "T+Node", "Count": 1})", "missing member"},
      {R"({"$type": "T+Node", "Count": 4294967296, "Name": null, "Child": null, "Leaves": null, "Next": null})",
       "out of range"},
      {R"({"$type": "T+Node", "Count": 1, "Name": null, "Child": null, "Leaves": null, "Next": null, "X": 1})",
       "unknown member"},
      {R"({"$type": "T+Node", "Count": 1.5, "Name": null, "Child": null, "Leaves": null, "Next": null})",
       "expected an integer"},
      {"{\"$type\": \"T+Node\", \"Name\": \"\xff\"}", "not valid JSON"},
  };
  for (const Case& c : cases) {
    AnyObject out;
    std::string error;
    EXPECT_FALSE(FromCanonicalJson(c.json, TestSchema(), out, error)) << c.json;
    EXPECT_NE(error.find(c.expect), std::string::npos) << c.json << " -> " << error;
  }
}

TEST(Nrbf, WriterRefusesValuesDotNetCannotHold) {
  Node bad;
  // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is no continuation byte.
  bad.Name = std::string("\xc3\x28");
  Writer writer(TestSchema());
  std::vector<uint8_t> out;
  Error error;
  EXPECT_FALSE(writer.Write(NodeClass(), &bad, out, error));
  EXPECT_NE(error.message.find("UTF-8"), std::string::npos);

  Node late;
  late.Child = std::make_unique<Leaf>();
  // One tick past the last valid one. The writer, out and error are those of the refused write
  // above, so this also checks that a writer still gives the right message after a failure.
  late.Child->When = engine::DateTime(engine::DateTime::MaxTicks + 1, engine::DateTimeKind::Utc);
  EXPECT_FALSE(writer.Write(NodeClass(), &late, out, error));
  EXPECT_NE(error.message.find("out of range"), std::string::npos);
}

// ---- hostile streams ------------------------------------------------------------------------

TEST(NrbfHostile, EveryTruncationIsRefusedCleanly) {
  const auto bytes = Write(SampleNode());
  // Runs from the empty input up to a stream that lacks only its last byte, the end record. The
  // offset may not pass the cut, which shows that the reader reports no position beyond the bytes
  // it was given.
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    AnyObject out;
    Error error;
    EXPECT_FALSE(Read(cut, out, error)) << n;
    EXPECT_LE(error.offset, n) << n;
  }
}

TEST(NrbfHostile, FlippedBytesNeverCrash) {
  const auto bytes = Write(SampleNode());
  // A fixed seed makes the 3000 rounds the same on every run, so a failure can be reproduced.
  uint64_t state = 12345;
  for (int round = 0; round < 3000; ++round) {
    auto copy = bytes;
    for (int k = 0; k < 1 + round % 4; ++k) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      // The position and the bit come from higher bits of the state, because the low bits of such
      // a generator repeat after short periods. Each round flips one to four bits, and two flips
      // may cancel out.
      copy[(state >> 33) % copy.size()] ^= static_cast<uint8_t>(1u << ((state >> 20) % 8));
    }
    AnyObject out;
    Error error;
    // Acceptance is no failure: a flip inside a float or a letter can leave a valid stream. Only a
    // refusal without a message is wrong.
    if (!Read(copy, out, error)) {
      EXPECT_FALSE(error.message.empty());
    }
  }
}

TEST(NrbfHostile, CycleOfReferencesIsRefused) {
  Stream s;
  // The values are Count 0, then nulls (0x0A) for Name, Child and Leaves, and for Next a reference
  // (0x09) to object 1, the node being read.
  s.header().nodeClass(1).i32(0).u8(0x0A).u8(0x0A).u8(0x0A).u8(0x09).i32(1).end();  // Next -> itself
  EXPECT_TRUE(Refused(s.b, "reference cycle"));
  Stream t;  // a two-object loop
  t.header().nodeClass(1).i32(0).u8(0x0A).u8(0x0A).u8(0x0A).u8(0x09).i32(3);
  // Record 0x01 defines object 3 and borrows the member list of object 1, so only the values
  // follow. Its Next points back to 1 and closes the loop.
  t.u8(0x01).i32(3).i32(1).i32(0).u8(0x0A).u8(0x0A).u8(0x0A).u8(0x09).i32(1).end();
  EXPECT_TRUE(Refused(t.b, "reference cycle"));
}

TEST(NrbfHostile, TenThousandNestedObjectsAreRefusedWithoutRecursion) {
  Stream s;
  s.header().nodeClass(1).i32(0).u8(0x0A).u8(0x0A).u8(0x0A).u8(0x09).i32(3);
  for (int i = 0; i < 10000; ++i) {
    // Object 3 + i refers ahead to 4 + i, so the records lie flat in the stream and the depth only
    // appears once the references are followed. The last object, 10002, ends the chain with a
    // null.
    s.u8(0x01).i32(3 + i).i32(1).i32(i).u8(0x0A).u8(0x0A).u8(0x0A);
    if (i + 1 < 10000) {
      s.u8(0x09).i32(4 + i);
    } else {
      s.u8(0x0A);
    }
  }
  s.end();
  EXPECT_TRUE(Refused(s.b, "nested deeper than"));
  // Within the limit the same chain is read.
  ReadLimits deep;
  deep.maxDepth = 20000;
  AnyObject out;
  Error error;
  EXPECT_TRUE(Read(s.b, out, error, deep)) << error.ToString();
  // Tear the chain down from the front so the test itself does not recurse 10,000 deep.
  auto node = out.Release<Node>();
  // Moving Next out before the old node is deleted leaves that node without a child, so each turn
  // destroys exactly one node.
  while (node)
    node = std::move(node->Next);
}

TEST(NrbfHostile, ClaimedLengthsTheBytesCannotHoldAreRefused) {
  Stream floats;  // a float[] of two billion elements in a few dozen bytes
  // The elements would take 8,000,000,000 bytes, a product that does not fit in 32 bits, so the
  // length check must not wrap around.
  floats.header().u8(0x0F).i32(5).i32(2000000000).u8(11).end();
  EXPECT_TRUE(Refused(floats.b, "truncated"));

  Stream objects;  // an array of two billion class references
  // Only one element follows, a null. The end record then stands where the second element should
  // be, and that is what gets refused.
  objects.header().u8(0x07).i32(5).u8(0).i32(1).i32(2000000000).u8(4).lps("T+Leaf").i32(2).u8(0x0A).end();
  EXPECT_TRUE(Refused(objects.b, "record type"));

  // Two billion nulls fit in five bytes; a list of that size is refused by the work bound.
  Stream nulls;
  // Leaves refers to object 3, the list, whose _items in turn refers to the array with id 4. The
  // list names another assembly for T+Leaf, yet the expected refusal is the work bound, so the
  // assembly name is not what stops it.
  nulls.header().nodeClass(1).i32(0).u8(0x0A).u8(0x0A).u8(0x09).i32(3).u8(0x0A);
  nulls.u8(0x04).i32(3).lps("System.Collections.Generic.List`1[[T+Leaf, Other, Version=2]]").i32(3);
  nulls.lps("_items").lps("_size").lps("_version").u8(4).u8(0).u8(0).lps("T+Leaf[]").i32(2).u8(8).u8(8);
  nulls.u8(0x09).i32(4).i32(2000000000).i32(0);
  nulls.u8(0x07)
      .i32(4)
      .u8(0)
      .i32(1)
      .i32(2000000000)
      .u8(4)
      .lps("T+Leaf")
      .i32(2)
      .u8(0x0E)
      .i32(2000000000)
      .end();
  EXPECT_TRUE(Refused(nulls.b, "expands to more than"));

  Stream prefix;  // a string whose length prefix runs past the end
  // The string claims 100 bytes and the stream ends after two.
  prefix.header().nodeClass(1).i32(0).u8(0x06).i32(3).u8(100).u8('a').u8('b');
  EXPECT_TRUE(Refused(prefix.b, "truncated: string"));
}

TEST(NrbfHostile, ForeignNamesAndRecordsAreRefused) {
  Stream cls;
  cls.header().u8(0x05).i32(1).lps("System.Diagnostics.Process").i32(0).i32(2).end();
  EXPECT_TRUE(Refused(cls.b, "unknown class 'System.Diagnostics.Process'"));

  Stream record;
  record.header().u8(0x15).end();  // MethodCall
  EXPECT_TRUE(Refused(record.b, "unexpected record type 0x15"));

  Stream members;  // a known class with another member list
  // Member names are compared by position: "Name" matches, "Secret" stands where Amount belongs.
  members.header()
      .u8(0x05)
      .i32(1)
      .lps("T+Pair")
      .i32(2)
      .lps("Name")
      .lps("Secret")
      .u8(1)
      .u8(0)
      .u8(8)
      .i32(2)
      .end();
  EXPECT_TRUE(Refused(members.b, "expected 'Amount'"));

  Stream list;  // List`1 of something outside the schema
  // The stream stops right after the member count, so the refusal has to come from the class name.
  list.header().u8(0x04).i32(1).lps("System.Collections.Generic.List`1[[System.Object, mscorlib]]").i32(0);
  EXPECT_TRUE(Refused(list.b, "unknown system class"));
}

TEST(NrbfHostile, StructuralFaultsAreRefused) {
  Stream unknown;  // a reference nothing defines
  unknown.header().nodeClass(1).i32(0).u8(0x0A).u8(0x09).i32(99).u8(0x0A).u8(0x0A).end();
  EXPECT_TRUE(Refused(unknown.b, "unknown object id 99"));

  Stream wrong;  // Child refers to a Node, not a Leaf
  // Object 1 is the root node itself. The message expected is the type mismatch, not the cycle.
  wrong.header().nodeClass(1).i32(0).u8(0x0A).u8(0x09).i32(1).u8(0x0A).u8(0x0A).end();
  EXPECT_TRUE(Refused(wrong.b, "not a T+Leaf"));

  Stream twice;
  // The string takes id 1, which the root node already holds.
  twice.header().nodeClass(1).i32(0).u8(0x06).i32(1).lps("x").u8(0x0A).u8(0x0A).u8(0x0A).end();
  EXPECT_TRUE(Refused(twice.b, "defined twice"));

  auto trailing = Write(Node{});
  trailing.push_back(0);
  EXPECT_TRUE(Refused(trailing, "after the end record"));

  Stream noRoot;
  // The header names object 7 as the root, but the only object has id 1.
  noRoot.header(7).nodeClass(1).i32(0).u8(0x0A).u8(0x0A).u8(0x0A).u8(0x0A).end();
  EXPECT_TRUE(Refused(noRoot.b, "root object"));

  Stream notUtf8;
  // These three bytes have the shape of a UTF-8 sequence but encode the surrogate U+D800, which
  // UTF-8 forbids.
  notUtf8.header().nodeClass(1).i32(0).u8(0x06).i32(3).lps("\xed\xa0\x80").u8(0x0A).u8(0x0A).u8(0x0A).end();
  EXPECT_TRUE(Refused(notUtf8.b, "not valid UTF-8"));

  Stream library;  // a class whose library was never declared
  // Writes the header record by hand, because header() would also declare library 2, the one
  // nodeClass refers to.
  library.u8(0).i32(1).i32(-1).i32(1).i32(0).nodeClass(1);
  EXPECT_TRUE(Refused(library.b, "undeclared library"));

  EXPECT_TRUE(Refused(std::vector<uint8_t>{'P', 'K', 3, 4}, "serialization header"));
  ReadLimits small;
  // The header record alone takes 17 bytes, one type byte and four integers, so even the stream of
  // an empty node is over this limit.
  small.maxInputBytes = 16;
  EXPECT_TRUE(Refused(Write(Node{}), "larger than the limit", small));
}

}  // namespace
