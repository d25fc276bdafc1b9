/*
 * Decodes an MS-NRBF stream into a newly made record of a schema class. Read first tries Direct,
 * which builds the object in a single pass but accepts only the record order BinaryFormatter uses.
 * If that gives up, Parse turns the bytes into flat tables of objects and values, with ids
 * resolved by IdMap, and Materialize walks the tables from the root and fills the fields. Both
 * routes check class layouts through FindKnown and Metadata. Working tables and remembered layouts
 * belong to the Reader and are reused between calls, so one Reader cannot serve two reads at once.
 */
#include "platform/nrbf/reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/nrbf/format.h"
#include "platform/nrbf/utf8.h"

namespace engine::nrbf {

static_assert(std::endian::native == std::endian::little,
              "the reader copies little-endian values as they are");

namespace {

std::string Hex(uint8_t v) {
  static const char* digits = "0123456789abcdef";
  std::string s = "0x";
  s += digits[v >> 4];
  s += digits[v & 15];
  return s;
}

// Quoted names come from the input, so control characters become '?' and the text is cut after 120
// bytes, with dots to show it.
std::string Quote(std::string_view s) {
  std::string out = "'";
  for (char c : s.substr(0, 120)) {
    const auto u = static_cast<unsigned char>(c);
    out += (u < 0x20 || u == 0x7f) ? '?' : c;
  }
  if (s.size() > 120) out += "...";
  out += "'";
  return out;
}

// The element class of "System.Collections.Generic.List`1[[Element, Library]]", whatever the library.
std::string_view ListElementName(std::string_view name) {
  // The element is what stands before the first comma and blank: from List`1[[Foo, Lib]] comes
  // Foo. The result is a view into `name`, and it is empty when the name has another form, the
  // element is empty or nothing follows the comma.
  if (!name.starts_with(kListPrefix) || !name.ends_with("]]")) return {};
  std::string_view inner = name.substr(kListPrefix.size(), name.size() - kListPrefix.size() - 2);
  const size_t comma = inner.find(", ");
  if (comma == std::string_view::npos || comma == 0 || comma + 2 >= inner.size()) return {};
  return inner.substr(0, comma);
}

const char* KindName(MemberKind kind) {
  switch (kind) {
    case MemberKind::Int32:
      return "int";
    case MemberKind::Boolean:
      return "bool";
    case MemberKind::Single:
      return "float";
    case MemberKind::String:
      return "string";
    case MemberKind::NullableDateTime:
      return "DateTime?";
    case MemberKind::SingleArray:
      return "float[]";
    case MemberKind::Object:
      return "class reference";
    case MemberKind::List:
      return "List<T>";
    case MemberKind::StructArray:
      return "struct array";
  }
  return "?";
}

}  // namespace

// ---- input cursor ------------------------------------------------------------------------

class Reader::Cursor {
 public:
  // Keeps only a pointer and a reference, so the input and the Error must outlive the cursor. Each
  // read passes Need before it advances, so pos_ never exceeds size_ and left() cannot wrap.
  Cursor(const uint8_t* data, size_t size, Error& error) : data_(data), size_(size), error_(error) {}

  size_t pos() const { return pos_; }
  size_t left() const { return size_ - pos_; }
  const uint8_t* here() const { return data_ + pos_; }

  // The result is always false, for callers to pass straight on. `at` counts from the start of the
  // cursor's own data.
  bool Fail(std::string message, size_t at) {
    error_.message = std::move(message);
    error_.offset = at;
    return false;
  }
  // Compares n with what is left instead of adding it to the position, so a huge n cannot wrap
  // around. Building the message is left to Short, which keeps it out of every inlined read.
  [[gnu::always_inline]] bool Need(size_t n, const char* what) { return left() >= n || Short(n, what); }
  [[gnu::noinline]] bool Short(size_t n, const char* what) {
    return Fail(std::string("truncated: ") + what + " needs " + std::to_string(n) + " byte(s), " +
                    std::to_string(left()) + " left",
                pos_);
  }
  [[gnu::always_inline]] bool U8(uint8_t& v, const char* what) {
    if (!Need(1, what)) return false;
    v = data_[pos_++];
    return true;
  }
  [[gnu::always_inline]] bool I32(int32_t& v, const char* what) {
    if (!Need(4, what)) return false;
    std::memcpy(&v, data_ + pos_, 4);
    pos_ += 4;
    return true;
  }
  [[gnu::always_inline]] bool U64(uint64_t& v, const char* what) {
    if (!Need(8, what)) return false;
    std::memcpy(&v, data_ + pos_, 8);
    pos_ += 8;
    return true;
  }
  [[gnu::always_inline]] bool F32(float& v, const char* what) {
    if (!Need(4, what)) return false;
    std::memcpy(&v, data_ + pos_, 4);
    pos_ += 4;
    return true;
  }
  [[gnu::always_inline]] bool Skip(size_t n, const char* what) {
    if (!Need(n, what)) return false;
    pos_ += n;
    return true;
  }
  // A length-prefixed string: 7-bit varint byte count, then the bytes.
  [[gnu::always_inline]] bool Lps(std::string_view& s, const char* what, bool utf8) {
    // The length comes in groups of seven bits, lowest first: the bytes AC 02 give 0x2C + (2 << 7)
    // = 300. The start is kept so that a bad prefix is reported where it begins.
    const size_t start = pos_;
    uint32_t len = 0;
    for (int i = 0;; ++i) {
      uint8_t b;
      if (!U8(b, what)) return false;
      // The fifth group lands at bit 28, so only three of its bits may be set; this keeps the
      // length below 2^31. The mask covers the continuation bit too, so the loop ends here at the
      // latest.
      if (i == 4 && (b & 0xF8) != 0) return Fail(std::string("bad length prefix of ") + what, start);
      len |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
      if ((b & 0x80) == 0) break;
    }
    if (!Need(len, what)) return false;
    s = std::string_view(reinterpret_cast<const char*>(data_ + pos_), len);
    bool ascii = true;
    if (utf8 && len <= 32) {  // short names and ids, mostly: check them here
      // ORing the bytes together leaves the top bit clear only when all are ASCII, which is valid
      // UTF-8 as it stands. Anything else goes to the full check below.
      uint8_t any = 0;
      for (uint32_t k = 0; k < len; ++k)
        any |= data_[pos_ + k];
      ascii = (any & 0x80) == 0;
    }
    if (utf8 && (len > 32 || !ascii)) {
      size_t bad = 0;
      if (!IsValidUtf8(s, &bad)) return Fail(std::string(what) + " is not valid UTF-8", pos_ + bad);
    }
    pos_ += len;
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  Error& error_;
};

// ---- id map --------------------------------------------------------------------------------

void Reader::IdMap::Reset(size_t dense) {
  // Both tables are emptied by moving to a new generation: a slot counts as filled only while its
  // stamp equals generation_, so a reset normally touches no slot. The sparse table starts with 64
  // slots, and a shift of 26 leaves the top 6 bits of the hash as the index.
  if (slots_.empty()) {
    slots_.resize(64);
    shift_ = 32 - 6;
  }
  denseLimit_ = dense;
  if (dense_.size() < dense) dense_.resize(dense);
  used_ = 0;
  if (++generation_ == 0) {  // wrapped: old stamps could look current
    for (Slot& slot : slots_)
      slot = Slot{};
    for (Slot& slot : dense_)
      slot = Slot{};
    // Restarts at 1 so that the slots just cleared do not look current.
    generation_ = 1;
  }
}

static inline size_t HashId(int32_t id, unsigned shift) {
  // The multiplication spreads the id into the high bits, which the shift keeps. With shift 26, id
  // 1 gives 0x9E3779B1 >> 26 = 39 among 64 slots; after one Grow, shift 25 gives 79 among 128.
  return (static_cast<uint32_t>(id) * 0x9E3779B1u) >> shift;
}

void Reader::IdMap::Grow() {
  // The swap leaves the doubled, empty table in slots_ and the filled one in `old`. shift_ must
  // drop by one with each doubling, so that the hash yields one more bit. Slots stamped by earlier
  // generations are left behind.
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  --shift_;
  const size_t mask = slots_.size() - 1;
  for (const Slot& e : old) {
    if (e.generation != generation_) continue;
    size_t h = HashId(e.id, shift_);
    while (slots_[h].generation == generation_)
      h = (h + 1) & mask;
    slots_[h] = e;
  }
}

bool Reader::IdMap::InsertSparse(int32_t id, uint32_t index) {
  // Grows before the table would be more than half full: with 64 slots, the 33rd id makes it 128.
  // Some slot is therefore free at all times, and that is what ends the probing here and in
  // FindSparse.
  if ((used_ + 1) * 2 > slots_.size()) Grow();
  const size_t mask = slots_.size() - 1;
  size_t h = HashId(id, shift_);
  while (slots_[h].generation == generation_) {
    // An id already present keeps its first entry, and the caller learns of it from the false
    // result.
    if (slots_[h].id == id) return false;
    h = (h + 1) & mask;
  }
  slots_[h] = Slot{generation_, id, index};
  ++used_;
  return true;
}

// The result points into the table, so an insertion that makes the table grow leaves it stale.
const uint32_t* Reader::IdMap::FindSparse(int32_t id) const {
  const size_t mask = slots_.size() - 1;
  size_t h = HashId(id, shift_);
  while (slots_[h].generation == generation_) {
    if (slots_[h].id == id) return &slots_[h].index;
    h = (h + 1) & mask;
  }
  return nullptr;
}

// ---- the direct pass ---------------------------------------------------------------------------

// BinaryFormatter writes the objects a record refers to after it, in the order it wrote the
// references (a queue). The direct pass keeps the same queue of what it expects and takes a
// record only when it is the one at the head; any other stream, and any fault, makes it give up
// (the general reader then reads the stream again and says what is wrong). So it never needs
// the id of a record to find what the record is for, and builds each object in place. The ids
// BinaryFormatter hands out only grow, in the order the stream declares them (a reference to a
// new object, a new string, a struct element: a struct's id is negative, from the same
// counter), so the pass asks the same of every new id: no id can be declared twice, and no
// table of ids is needed.
class Reader::Direct {
 public:
  Direct(Reader& reader, std::span<const uint8_t> bytes)
      : r_(reader),
        begin_(bytes.data()),
        p_(bytes.data()),
        end_(bytes.data() + bytes.size()),
        budget_(std::max(reader.limits_.minWorkBudget, reader.limits_.workPerInputByte * bytes.size())) {}

  bool Run(const ClassInfo* expected, AnyObject& out);

 private:
  [[gnu::always_inline]] size_t Left() const { return static_cast<size_t>(end_ - p_); }
  [[gnu::always_inline]] bool U8(uint8_t& v) {
    if (p_ == end_) return false;
    v = *p_++;
    return true;
  }
  [[gnu::always_inline]] bool I32(int32_t& v) {
    if (Left() < 4) return false;
    std::memcpy(&v, p_, 4);
    p_ += 4;
    return true;
  }
  // A length-prefixed string; with `utf8`, its bytes must be valid UTF-8.
  [[gnu::always_inline]] bool Lps(std::string_view& s, bool utf8) {
    uint32_t len = 0;
    if (p_ != end_ && *p_ < 0x80) {  // under 128 bytes: one byte of length
      len = *p_++;
    } else {
      for (int i = 0;; ++i) {
        uint8_t b;
        if (!U8(b)) return false;
        if (i == 4 && (b & 0xF8) != 0) return false;
        len |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0) break;
      }
    }
    if (Left() < len) return false;
    s = std::string_view(reinterpret_cast<const char*>(p_), len);
    if (utf8 && !Ascii(p_, len) && !IsValidUtf8(s)) return false;
    p_ += len;
    return true;
  }
  // Short texts (ids, names) are checked a word at a time where the input has the bytes.
  [[gnu::always_inline]] bool Ascii(const uint8_t* at, uint32_t len) const {
    // A text over 32 bytes gets false without being looked at, so false means only that it is not
    // known to be ASCII; callers then run IsValidUtf8.
    uint64_t any = 0;
    // Loads eight bytes even for a shorter text and masks off those past its end; for length 3 the
    // mask is 0xFFFFFF. This needs eight bytes of input from `at`, hence the second test. Length 8
    // has its own mask because shifting a 64-bit value by 64 is undefined.
    if (len <= 8 && static_cast<size_t>(end_ - at) >= 8) {
      std::memcpy(&any, at, 8);
      any &= len == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * len)) - 1;
    } else if (len <= 32) {
      uint32_t k = 0;
      for (; k + 8 <= len; k += 8) {
        uint64_t word;
        std::memcpy(&word, at + k, 8);
        any |= word;
      }
      for (; k < len; ++k)
        any |= at[k];
    } else {
      return false;
    }
    return (any & 0x8080808080808080ull) == 0;
  }
  [[gnu::always_inline]] bool Charge(size_t units) {
    work_ += units;
    return work_ <= budget_;
  }
  // A record type, passing over the library records that may come before any record.
  [[gnu::always_inline]] bool RecordType(uint8_t& type) {
    for (;;) {
      if (!U8(type)) return false;
      if (type != 0x0C) return true;
      if (!Library()) return false;
    }
  }
  [[gnu::noinline]] bool Library();
  // A new id (a struct's: its magnitude), above every id declared before it.
  [[gnu::always_inline]] bool Declare(int64_t id) {
    // lastId_ starts at 0, so this refuses id 0 as well.
    if (id <= lastId_) return false;
    lastId_ = id;
    return true;
  }
  // The object with this id comes later, in turn.
  [[gnu::always_inline]] bool Expect(int32_t id, Expected e) {
    // A reference counts as the declaration of its id, so a second reference to the same object
    // makes the pass give up. Shared objects are thus left to the general reader.
    if (e.depth > r_.limits_.maxDepth || !Declare(id)) return false;
    e.id = id;
    r_.expected_.push_back(e);
    return true;
  }
  bool ClassMetadata(uint8_t type, int32_t id, Shape& shape, const ClassInfo*& cls);
  bool Layout(int32_t metadataId, Shape& shape, const ClassInfo*& cls);
  bool Members(const ClassInfo& cls, void* object, int depth);
  bool OtherForm(const Member& m, void* slot, int depth);
  [[gnu::always_inline]] bool String(uint8_t type, Text& text);
  bool ListItems(const Expected& w);
  bool Elements(const Expected& run, uint8_t type, int32_t id);
  // Where a pass over many small values keeps its place: in locals, which the compiler holds in
  // registers (the members can't be: any store into an object may, for all it knows, touch them).
  struct Place {
    const uint8_t* p;
    int64_t lastId;
    size_t work;
  };
  [[gnu::always_inline]] bool Scalar(const Member& m, void* slot, Place& at);
  int32_t Repeated(const Expected& run, void* const* element, int32_t k);
  bool Start(const ClassInfo*& cls);
  bool RepeatedStart(const ClassInfo*& cls);
  bool StructArray(const Expected& w);

  Reader& r_;
  const uint8_t* const begin_;
  const uint8_t* p_;
  const uint8_t* const end_;
  size_t work_ = 0;
  const size_t budget_;
  int64_t lastId_ = 0;        // the id declared last
  int32_t lastLayoutId_ = 0;  // the layout asked for last (elements of a list share one)
  Shape lastShape_ = Shape::Record;
  const ClassInfo* lastClass_ = nullptr;
};

bool Reader::Direct::Library() {
  int32_t id = 0;
  std::string_view name;
  // The name is read only to step over it; what later records name is the id.
  if (!I32(id) || !Lps(name, false) || r_.LibraryKnown(id) || r_.libraries_.size() >= 64) return false;
  r_.libraries_.push_back(id);
  return true;
}

// The metadata of a class record that carries it (0x04, 0x05), which becomes the layout of its id.
bool Reader::Direct::ClassMetadata(uint8_t type, int32_t id, Shape& shape, const ClassInfo*& cls) {
  // Run empties the list for each stream, so the limit is per stream. It also bounds the linear
  // search in Layout.
  if (r_.layouts_.size() >= 1024) return false;
  const uint8_t* const start = p_;
  std::string_view name;
  if (!Lps(name, false)) return false;
  if (const KnownMetadata* known = r_.FindKnown(type, name, Left())) {  // the usual case
    shape = known->shape;
    cls = known->cls;
    // The name has been read already, and FindKnown has compared all the metadata behind it, so
    // the position moves over that in one step.
    p_ += known->text.size() - known->nameSize;
  } else {
    // Not met before: go back to the name's length prefix and let Metadata check everything. Its
    // error text is dropped, because the general reader produces its own. On success Metadata
    // remembers the layout while it has room, so the next record like this one takes the branch
    // above.
    p_ = start;
    Error ignored;
    Cursor in(p_, Left(), ignored);
    if (!r_.Metadata(in, type, 0, shape, cls)) return false;
    p_ += in.pos();
  }
  // Filed under the id of the object that carried the metadata, which is what later 0x01 records
  // refer to.
  r_.layouts_.push_back({id, {shape, cls}});
  return true;
}

// The layout a class-with-id record (0x01) refers to.
bool Reader::Direct::Layout(int32_t metadataId, Shape& shape, const ClassInfo*& cls) {
  // lastClass_ is null until a search has succeeded, so the initial layout id of 0 cannot match by
  // accident.
  if (metadataId == lastLayoutId_ && lastClass_) {
    shape = lastShape_;
    cls = lastClass_;
    return true;
  }
  for (const auto& l : r_.layouts_) {
    if (l.first == metadataId) {
      lastLayoutId_ = metadataId;
      shape = lastShape_ = l.second.first;
      cls = lastClass_ = l.second.second;
      return true;
    }
  }
  return false;
}

inline bool Reader::Direct::String(uint8_t type, Text& text) {
  int32_t id = 0;
  if (!I32(id)) return false;
  const uint8_t* at = nullptr;
  uint32_t length = 0;
  if (type == 0x06) {
    std::string_view s;
    if (!Lps(s, true) || !Declare(id)) return false;
    at = reinterpret_cast<const uint8_t*>(s.data());
    length = static_cast<uint32_t>(s.size());
    // Only the place of the string in the input is noted. Declare lets ids do nothing but grow, so
    // strings_ stays sorted by id, and the binary search below depends on that.
    r_.strings_.push_back({id, static_cast<uint32_t>(at - begin_), length});
  } else if (type == 0x09) {  // a string met before
    const auto& strings = r_.strings_;
    auto known = std::lower_bound(strings.begin(), strings.end(), id,
                                  [](const StringAt& s, int32_t wanted) { return s.id < wanted; });
    if (known == strings.end() || known->id != id) return false;
    at = begin_ + known->first;
    length = known->length;
  } else {
    return false;
  }
  // Charged at each use, so repeated references to one long string use up the budget too.
  if (!Charge(1 + length)) return false;
  text.emplace(reinterpret_cast<const char*>(at), length);
  return true;
}

// A member of a scalar kind in its usual form: a number, a flag, a new string (its length in one
// byte) or null, a date or null. False for anything else, `at` then left as it was, or partly
// advanced: the caller starts again from its own copy.
inline bool Reader::Direct::Scalar(const Member& m, void* slot, Place& at) {
  const uint8_t* p = at.p;
  switch (m.kind) {
    case MemberKind::Int32:
    case MemberKind::Single:
      if (end_ - p < 4) return false;
      // Both kinds are four little-endian bytes, and the input has no particular alignment, hence
      // memcpy.
      std::memcpy(slot, p, 4);
      at.p = p + 4;
      return true;
    case MemberKind::Boolean:
      if (p == end_) return false;
      *static_cast<bool*>(slot) = *p != 0;
      at.p = p + 1;
      return true;
    case MemberKind::String: {
      if (p == end_) return false;
      if (*p == 0x0A) {
        static_cast<Text*>(slot)->reset();
        at.p = p + 1;
        return true;
      }
      // 0x06 BinaryObjectString: id, length, UTF-8 bytes.
      if (end_ - p < 6 || *p != 0x06 || p[5] >= 0x80) return false;
      int32_t id = 0;
      std::memcpy(&id, p + 1, 4);
      const uint32_t length = p[5];
      const uint8_t* text = p + 6;
      // The running id and work live in `at` here, so Declare and Charge, which use the members,
      // are not called. The id is compared directly, and checking the work against the budget is
      // left to the caller.
      if (static_cast<size_t>(end_ - text) < length || id <= at.lastId) return false;
      if (!Ascii(text, length) &&
          !IsValidUtf8(std::string_view(reinterpret_cast<const char*>(text), length))) {
        return false;
      }
      at.lastId = id;
      at.work += 1 + length;
      r_.strings_.push_back({id, static_cast<uint32_t>(text - begin_), length});
      // Knowing the length is under 128, the compiler would copy the bytes with `rep movs`,
      // slow to start for the few bytes of an id; hidden from it, the copy is a call to memcpy.
      size_t copied = length;
      asm("" : "+r"(copied));
      static_cast<Text*>(slot)->emplace(reinterpret_cast<const char*>(text), copied);
      at.p = text + length;
      return true;
    }
    case MemberKind::NullableDateTime: {
      if (p == end_) return false;
      if (*p == 0x0A) {
        static_cast<OptionalDateTime*>(slot)->reset();
        at.p = p + 1;
        return true;
      }
      // 0x08 MemberPrimitiveTyped: DateTime (13), then its 64 bits.
      uint64_t raw = 0;
      if (end_ - p < 10 || p[0] != 0x08 || p[1] != 13) return false;
      std::memcpy(&raw, p + 2, 8);
      // 62 bits can hold more ticks than MaxTicks, so the range is tested before decoding.
      if ((raw & kTicksMask) > static_cast<uint64_t>(engine::DateTime::MaxTicks)) return false;
      *static_cast<OptionalDateTime*>(slot) = DecodeDateTime(raw);
      at.p = p + 10;
      return true;
    }
    default:
      return false;
  }
}

// Elements `k` onwards of a run, of a class of scalar members only (the usual list element), for
// as long as each takes the usual form: the layout the element before used, by reference, and
// its members as Scalar reads them. Returns the first element it did not read; the caller
// reads that one (and finds what is wrong with it, if anything).
int32_t Reader::Direct::Repeated(const Expected& run, void* const* element, int32_t k) {
  const ClassInfo& cls = *run.cls;
  // Needs the remembered layout to be of this very class. After an element that carried its own
  // metadata the memory may still hold another class or none; then nothing is read here, and
  // Elements reads the next element and fills the memory through Layout.
  if (!cls.scalarOnly || lastClass_ != &cls || lastShape_ != Shape::Record) return k;
  const int32_t layout = lastLayoutId_;
  const size_t charge = 1 + cls.members.size();
  Place at{p_, lastId_, work_};
  for (; k < run.version; ++k) {
    const Place start = at;
    const size_t strings = r_.strings_.size();
    // 0x01 ClassWithId: record type, the element's id, the layout's id.
    int32_t id = 0, meta = 0;
    if (end_ - at.p < 9 || *at.p != 0x01) break;
    std::memcpy(&id, at.p + 1, 4);
    std::memcpy(&meta, at.p + 5, 4);
    // The element's id was declared when its reference was read, so it is compared with its place
    // in the run and not with the last id: in a run that starts at 5, element 2 must have id 7.
    if (id != run.id + k || meta != layout) break;
    at.p += 9;
    at.work += charge;
    void* const object = element[k];
    bool read = true;
    for (const Member& m : cls.members) {
      if (!Scalar(m, m.Slot(object), at)) {
        read = false;
        break;
      }
    }
    if (!read || at.work > budget_) {
      // Goes back to the start of this element, strings included. Strings left in the list would
      // appear twice and out of order once the caller reads the element again. Fields already
      // filled are simply written a second time.
      at = start;
      r_.strings_.resize(strings);
      break;
    }
  }
  p_ = at.p;
  lastId_ = at.lastId;
  work_ = at.work;
  return k;
}

// The members of one object, straight into its fields.
bool Reader::Direct::Members(const ClassInfo& cls, void* object, int depth) {
  // The object is charged in advance, one unit plus one for each member, so a class of six members
  // costs 7. Strings add their own cost as they are read.
  Place at{p_, lastId_, work_ + 1 + cls.members.size()};
  for (const Member& m : cls.members) {
    void* slot = m.Slot(object);
    // This and the next comparison rest on the order of the MemberKind values: numbers and flags
    // first, up to Single, then String and NullableDateTime, then the kinds that are references. A
    // new kind has to be placed accordingly.
    if (m.kind <= MemberKind::NullableDateTime && Scalar(m, slot, at)) continue;
    // A number or a flag has one form; a string or a date may take another.
    if (m.kind <= MemberKind::Single) return false;
    // OtherForm works on the members of the pass, so the local place is written back before the
    // call and loaded again after it.
    p_ = at.p;
    lastId_ = at.lastId;
    work_ = at.work;
    if (!OtherForm(m, slot, depth)) return false;
    at = Place{p_, lastId_, work_};
  }
  p_ = at.p;
  lastId_ = at.lastId;
  work_ = at.work;
  return work_ <= budget_;
}

// A member that Scalar does not read: a reference (to an object, a list, an array, a string met
// before) or a value after library records.
bool Reader::Direct::OtherForm(const Member& m, void* slot, int depth) {
  if (work_ > budget_) return false;
  uint8_t type = 0;
  if (!RecordType(type)) return false;
  if (type == 0x0A) {
    // Each field type has its own way of becoming null. Numbers and flags do not get here, because
    // Members has already returned false for them.
    switch (m.kind) {
      case MemberKind::String:
        static_cast<Text*>(slot)->reset();
        break;
      case MemberKind::NullableDateTime:
        static_cast<OptionalDateTime*>(slot)->reset();
        break;
      case MemberKind::SingleArray:
        static_cast<FloatArray*>(slot)->reset();
        break;
      case MemberKind::Object:
        m.type->ops.refClear(slot);
        break;
      case MemberKind::List:
        m.type->ops.listSetNull(slot);
        break;
      case MemberKind::StructArray:
        m.type->ops.arraySetNull(slot);
        break;
      default:
        return false;
    }
    return true;
  }
  switch (m.kind) {
    case MemberKind::String:
      return String(type, *static_cast<Text*>(slot));
    case MemberKind::NullableDateTime: {
      uint64_t raw = 0;
      // RecordType has taken the type byte, so nine bytes are still to come: the primitive type
      // and the 64-bit value.
      if (type != 0x08 || Left() < 9 || *p_ != 13) return false;
      std::memcpy(&raw, p_ + 1, 8);
      p_ += 9;
      if ((raw & kTicksMask) > static_cast<uint64_t>(engine::DateTime::MaxTicks)) return false;
      *static_cast<OptionalDateTime*>(slot) = DecodeDateTime(raw);
      return true;
    }
    default: {
      int32_t id = 0;
      if (type != 0x09 || !I32(id)) return false;
      // Only the reference is read now; the queue entry remembers where the record's contents
      // belong. For an object the child is made at once and the entry points to that child, while
      // for lists and arrays it points to the field itself.
      Expected e{0, Wait::Object, depth + 1, m.type, slot, 0, 0};
      switch (m.kind) {
        case MemberKind::Object:
          e.slot = m.type->ops.refMake(slot);
          break;
        case MemberKind::List:
          e.what = Wait::List;
          break;
        case MemberKind::StructArray:
          e.what = Wait::StructArray;
          break;
        default:
          e.what = Wait::SingleArray;
          break;
      }
      return Expect(id, e);
    }
  }
}

// The backing array of a list: references to its elements (made here, read when their records
// come) and runs of nulls.
bool Reader::Direct::ListItems(const Expected& w) {
  int32_t length = 0;
  // The size was read from the list's own record and must fit this array, whose length becomes the
  // capacity. Only the size is charged, since places beyond it create no elements.
  if (!I32(length) || length < 0 || w.size > length || !Charge(1 + static_cast<size_t>(w.size))) return false;
  std::string_view name;
  int32_t library = 0;
  uint8_t elementType = 0;
  if (!U8(elementType) || elementType != 4 || !Lps(name, false) || !I32(library) ||
      !r_.LibraryKnown(library) || name != w.cls->name) {
    return false;
  }
  const ClassOps& ops = w.cls->ops;
  ops.listRestore(w.slot, length, w.version, static_cast<size_t>(w.size));
  std::vector<Expected>& queue = r_.expected_;
  int64_t at = 0;
  while (at < length) {
    uint8_t e = 0;
    if (!RecordType(e)) return false;
    if (e == 0x09) {
      // A run of references with consecutive ids: one queue entry, its elements made at once.
      int32_t itemId = 0;
      // A reference beyond the list's size makes the pass give up; the spare places may hold only
      // nulls.
      if (at >= w.size || !I32(itemId) ||
          !Expect(itemId, Expected{0, Wait::ListRun, w.depth + 1, w.cls, nullptr,
                                   static_cast<int32_t>(r_.elements_.size()), 0})) {
        return false;
      }
      // References to 5, 6, 7 and 9 become two entries, one for id 5 with count 3 and one for id 9
      // with count 1. The further ids of a run are declared by moving lastId_ on directly.
      int32_t count = 1;
      while (at + count < w.size && Left() >= 5 && *p_ == 0x09) {
        int32_t nextId = 0;
        std::memcpy(&nextId, p_ + 1, 4);
        if (nextId != lastId_ + 1) break;
        lastId_ = nextId;
        p_ += 5;
        ++count;
      }
      // In a ListRun entry `version` holds the number of elements, and `size`, set above, the
      // index of the first of them in elements_.
      queue.back().version = count;
      // The queue keeps an index, and the pointer is taken after the resize, because growing
      // elements_ may move its contents.
      const size_t made = r_.elements_.size();
      r_.elements_.resize(made + static_cast<size_t>(count));
      ops.listAppendNew(w.slot, static_cast<size_t>(count), r_.elements_.data() + made);
      at += count;
      continue;
    }
    // 0x0A stands for one null; 0x0D gives the number of nulls in one byte, 0x0E in four.
    int64_t run = 1;
    if (e == 0x0D) {
      uint8_t n = 0;
      if (!U8(n)) return false;
      run = n;
    } else if (e == 0x0E) {
      int32_t n = 0;
      if (!I32(n)) return false;
      run = n;
    } else if (e != 0x0A) {
      return false;
    }
    if (run <= 0 || run > length - at) return false;
    // Nulls beyond the size are spare capacity and are not appended: with size 3 in an array of 4,
    // the closing null only moves `at` to 4.
    for (int64_t k = at; k < std::min<int64_t>(at + run, w.size); ++k)
      ops.listAppend(w.slot, true);
    at += run;
  }
  return true;
}

// A run of list elements, which come one after another: the first one's record type and id
// are read. Each element was made when its list's array was read.
bool Reader::Direct::Elements(const Expected& run, uint8_t type, int32_t id) {
  void* const* element = r_.elements_.data() + run.size;  // nothing is added to them meanwhile
  if (run.cls->isStruct) return false;
  // At the top of each turn `type` and `id` belong to element k. The caller supplies them for the
  // first element; for later ones they are read at the bottom of the loop.
  for (int32_t k = 0;;) {
    Shape shape;
    const ClassInfo* cls = nullptr;
    if (type == 0x01) {
      int32_t meta = 0;
      if (!I32(meta) || !Layout(meta, shape, cls)) return false;
    } else if (type != 0x05 || !ClassMetadata(type, id, shape, cls)) {
      return false;
    }
    if (shape != Shape::Record || cls != run.cls) return false;
    if (!Members(*cls, element[k], run.depth)) return false;
    if (++k == run.version) return true;
    // Takes as many further elements as it can and returns the index of the first it left alone.
    // That one is read in full by the next turn, so a single unusual element does not end the run.
    k = Repeated(run, element, k);
    if (k == run.version) return true;
    if (!RecordType(type) || !I32(id) || id != run.id + k) return false;
  }
}

// An array of structs: the elements are class records inline.
bool Reader::Direct::StructArray(const Expected& w) {
  int32_t length = 0, library = 0;
  uint8_t elementType = 0;
  std::string_view name;
  if (!I32(length) || length < 0 || !U8(elementType) || elementType != 4 || !Lps(name, false) ||
      !I32(library) || !r_.LibraryKnown(library) || name != w.cls->name) {
    return false;
  }
  // Each element takes at least nine bytes, so the claimed length must fit what is left.
  if (static_cast<size_t>(length) > Left() / 9 || !Charge(1 + static_cast<size_t>(length))) return false;
  const ClassOps& ops = w.cls->ops;
  ops.arrayResize(w.slot, static_cast<size_t>(length));
  for (int32_t k = 0; k < length; ++k) {
    uint8_t e = 0;
    int32_t id = 0;
    Shape shape;
    const ClassInfo* cls = nullptr;
    if (!RecordType(e) || !I32(id)) return false;
    if (e == 0x01) {
      int32_t meta = 0;
      if (!I32(meta) || !Layout(meta, shape, cls)) return false;
    } else if (e != 0x05 || !ClassMetadata(e, id, shape, cls)) {
      return false;
    }
    if (shape != Shape::Record || cls != w.cls) return false;
    // Widened before the sign is changed, because the magnitude of the lowest int32_t does not fit
    // in an int32_t.
    if (w.depth + 1 > r_.limits_.maxDepth || !Declare(id < 0 ? -int64_t{id} : id)) return false;
    if (!Members(*cls, ops.arrayAt(w.slot, static_cast<size_t>(k)), w.depth + 1)) return false;
  }
  return true;
}

// The start of a stream up to the root's members: the header, the libraries, the root's record
// with its class metadata. It is remembered, with what it left the pass knowing.
bool Reader::Direct::Start(const ClassInfo*& cls) {
  // SerializedStreamHeader: record type 0, root id, header id, version 1.0.
  int32_t rootId = 0, version[2] = {0, 0};
  // Seventeen bytes are the record type and four 32-bit numbers. The header id, at offset 5, is
  // not looked at.
  if (Left() < 17 || *p_ != 0) return false;
  std::memcpy(&rootId, p_ + 1, 4);
  std::memcpy(version, p_ + 9, 8);
  p_ += 17;
  if (version[0] != 1 || version[1] != 0 || rootId <= 0) return false;
  uint8_t type = 0;
  int32_t id = 0;
  Shape shape;
  // The root has to carry its own metadata, since there is no earlier layout that a 0x01 record
  // could name.
  if (!RecordType(type) || type != 0x05 || !I32(id) || id != rootId) return false;
  const uint8_t* const name = p_;
  if (!ClassMetadata(type, id, shape, cls) || shape != Shape::Record || cls->isStruct || !Declare(rootId))
    return false;

  auto& starts = r_.starts_;
  // The list is kept with the latest start in front, so the last entry is the one that has gone
  // unused longest.
  if (starts.size() == kKnownStarts) starts.pop_back();
  KnownStart known;
  // Everything read so far is copied, library records included, so that an equal start can stand
  // in for all the checks made above.
  known.bytes.assign(begin_, p_);
  // The last eight bytes of the class name (one with a longer length prefix: the first eight).
  const size_t nameEnd = (*name & 0x80) ? 8 : static_cast<size_t>(name + 1 + *name - begin_);
  // If the length byte is at offset 60 and the name has 20 bytes, nameEnd is 81 and the key covers
  // bytes 73 to 80.
  known.keyAt = std::max<size_t>(nameEnd, 8) - 8;
  std::memcpy(&known.key, begin_ + known.keyAt, 8);
  known.rootId = rootId;
  known.cls = cls;
  known.libraries = r_.libraries_;
  starts.insert(starts.begin(), std::move(known));
  return true;
}

// A start met before, byte for byte: the pass carries on where that one left it.
bool Reader::Direct::RepeatedStart(const ClassInfo*& cls) {
  auto& starts = r_.starts_;
  for (size_t i = 0; i < starts.size(); ++i) {
    const KnownStart& known = starts[i];
    uint64_t key = 0;
    if (Left() < known.bytes.size()) continue;
    // The key is only a quick first test, and memcmp decides. The key lies inside the remembered
    // bytes, so the length test above covers this load too.
    std::memcpy(&key, p_ + known.keyAt, 8);
    if (key != known.key || std::memcmp(p_, known.bytes.data(), known.bytes.size()) != 0) continue;
    p_ += known.bytes.size();
    // Restores what Start leaves behind: the libraries, the root's layout and the last id.
    // Anything more that Start comes to set must be restored here as well.
    r_.libraries_ = known.libraries;
    r_.layouts_.push_back({known.rootId, {Shape::Record, known.cls}});
    lastId_ = known.rootId;
    cls = known.cls;
    if (i > 0) {
      const auto at = starts.begin() + static_cast<std::ptrdiff_t>(i);
      // Brings the match to the front and moves those before it back by one: a match at index 2
      // turns A B C into C A B.
      std::rotate(starts.begin(), at, at + 1);
    }
    return true;
  }
  return false;
}

bool Reader::Direct::Run(const ClassInfo* expected, AnyObject& out) {
  std::vector<Expected>& queue = r_.expected_;
  // The tables are emptied but keep their memory for the next stream.
  queue.clear();
  r_.elements_.clear();
  r_.strings_.clear();
  r_.layouts_.clear();
  r_.libraries_.clear();

  // The root: a record class (the one asked for, if any), its metadata in its record.
  const ClassInfo* rootClass = nullptr;
  if (!RepeatedStart(rootClass) && !Start(rootClass)) return false;
  // Giving up here leaves it to Materialize to report the mismatch and set wrongClass.
  if (expected && rootClass != expected) return false;
  // The object stays in a local holder until the whole stream has been accepted, so giving up
  // halfway hands nothing out. Queue entries hold bare pointers into this tree, so it must live as
  // long as they are in use.
  AnyObject holder(rootClass, rootClass->ops.create());
  if (!Members(*rootClass, holder.get(), 0)) return false;

  size_t next = 0;
  for (;;) {
    uint8_t type = 0;
    if (!RecordType(type)) return false;
    if (type == 0x0B) break;
    int32_t id = 0;
    if (!I32(id) || next == queue.size() || queue[next].id != id) return false;
    const Expected w = queue[next++];  // a copy: reading the record may grow the queue
    // One entry stands for all elements of the run, so Elements consumes their records in a single
    // call.
    if (w.what == Wait::ListRun) {
      if (!Elements(w, type, id)) return false;
      continue;
    }
    switch (type) {
      case 0x01:
      case 0x04:
      case 0x05: {
        Shape shape;
        const ClassInfo* cls = nullptr;
        if (type == 0x01) {
          int32_t meta = 0;
          if (!I32(meta) || !Layout(meta, shape, cls)) return false;
        } else if (!ClassMetadata(type, id, shape, cls)) {
          return false;
        }
        if (shape == Shape::Record) {
          if (w.what != Wait::Object || cls->isStruct || cls != w.cls) return false;
          if (!Members(*cls, w.slot, w.depth)) return false;
        } else {  // List<T>: _items, _size, _version
          if (w.what != Wait::List || cls != w.cls) return false;
          // The size and change count have to wait in the queue entry until the backing array
          // arrives, because listRestore needs them together with the array's length.
          uint8_t ref = 0;
          int32_t itemsId = 0, size = 0, listVersion = 0;
          if (!RecordType(ref) || ref != 0x09 || !I32(itemsId) || !I32(size) || !I32(listVersion) ||
              size < 0 ||
              !Expect(itemsId, Expected{0, Wait::ListItems, w.depth, cls, w.slot, size, listVersion})) {
            return false;
          }
        }
        break;
      }
      case 0x07: {  // BinaryArray: single-dimension, of class records
        uint8_t arrayType = 0;
        int32_t rank = 0;
        if (!U8(arrayType) || arrayType != 0 || !I32(rank) || rank != 1) return false;
        if (w.what == Wait::ListItems) {
          if (!ListItems(w)) return false;
        } else if (w.what != Wait::StructArray || !StructArray(w)) {
          return false;
        }
        break;
      }
      case 0x0F: {  // ArraySinglePrimitive: float[]
        int32_t length = 0;
        uint8_t prim = 0;
        if (w.what != Wait::SingleArray || !I32(length) || length < 0 || !U8(prim) || prim != 11)
          return false;
        const size_t n = static_cast<size_t>(length);
        // Dividing what is left avoids multiplying a length that has not been checked yet.
        if (n > Left() / 4 || !Charge(1 + n)) return false;
        auto& array = *static_cast<FloatArray*>(w.slot);
        array.emplace(n);
        if (n) std::memcpy(array->data(), p_, n * 4);
        p_ += n * 4;
        break;
      }
      default:
        return false;
    }
  }
  // Nothing may follow the end record, and each object that was referred to must have come.
  if (p_ != end_ || next != queue.size()) return false;
  out = std::move(holder);
  return true;
}

bool Reader::ReadDirect(std::span<const uint8_t> bytes, const ClassInfo* expected, AnyObject& out) {
  return Direct(*this, bytes).Run(expected, out);
}

Reader::Reader(const Schema& schema, ReadLimits limits) : schema_(schema), limits_(limits) {}

bool Reader::Read(std::span<const uint8_t> bytes, AnyObject& out, Error& error, const ClassInfo* expected) {
  out.Reset();
  error = Error{};
  if (bytes.size() > limits_.maxInputBytes) {
    error.message = "stream of " + std::to_string(bytes.size()) + " bytes is larger than the limit of " +
                    std::to_string(limits_.maxInputBytes);
    return false;
  }
  lastDirect_ = false;
  // A false result says only that the direct pass did not finish, so the stream is read again from
  // its first byte. Layouts and starts that pass checked stay remembered.
  if (limits_.direct && ReadDirect(bytes, expected, out)) {
    lastDirect_ = true;
    return true;
  }
  out.Reset();
  objs_.clear();
  vals_.clear();
  frames_.clear();
  // The direct pass may have left library ids here, and Parse would then report their declarations
  // as duplicates.
  libraries_.clear();
  // The dense table follows the input size: a stream of 1000 bytes gets 1016 entries, and 1048576
  // is the most.
  ids_.Reset(std::min<size_t>(bytes.size() + 16, size_t{1} << 20));
  inputSize_ = bytes.size();
  input_ = bytes.data();
  Cursor in(bytes.data(), bytes.size(), error);
  if (!Parse(in, error)) return false;
  return Materialize(expected, out, error);
}

namespace {

// What the metadata of one member must say, for a member of the given kind.
struct ExpectedType {
  uint8_t binaryType;
  // Compared only for binary types 0 and 7, the ones followed by a primitive type byte.
  uint8_t primitive = 0;
};

ExpectedType Expect(MemberKind kind) {
  // The numbers are the binary type and primitive type codes of MS-NRBF. Some kinds share a binary
  // type, Object with StructArray and NullableDateTime with List, so Metadata compares type names
  // as well.
  switch (kind) {
    case MemberKind::Int32:
      return {0, 8};
    case MemberKind::Boolean:
      return {0, 1};
    case MemberKind::Single:
      return {0, 11};
    case MemberKind::String:
      return {1};
    case MemberKind::NullableDateTime:
      return {3};
    case MemberKind::SingleArray:
      return {7, 11};
    case MemberKind::Object:
      return {4};
    case MemberKind::List:
      return {3};
    case MemberKind::StructArray:
      return {4};
  }
  return {0xff};
}

}  // namespace

namespace {

// Packs the last eight bytes of a name into one number for quick comparison. A shorter name fills
// the low bytes and leaves the others zero. Different names can share a tail, so a match still has
// to be confirmed.
uint64_t NameTail(std::string_view name) {
  uint64_t tail = 0;
  if (name.size() >= 8) {
    std::memcpy(&tail, name.data() + name.size() - 8, 8);
  } else {
    std::memcpy(&tail, name.data(), name.size());
  }
  return tail;
}

}  // namespace

const Reader::KnownMetadata* Reader::FindKnown(uint8_t recordType, std::string_view name, size_t left) const {
  const uint64_t tail = NameTail(name);
  // The name and what follows it lie one after the other in the input, as they do in `text`.
  const size_t available = left + name.size();
  for (const KnownMetadata& k : known_) {
    // The length test must stand before memcmp, which reads the whole of k.text.size() from the
    // start of the name.
    if (k.nameTail != tail || k.recordType != recordType || k.nameSize != name.size() ||
        available < k.text.size() || std::memcmp(name.data(), k.text.data(), k.text.size()) != 0) {
      continue;
    }
    // The matching bytes include the library ids, but those ids must also be declared in the
    // current stream. If one is not, the null result sends the caller to the full check, which
    // reports it.
    for (int32_t library : k.libraries) {
      if (!LibraryKnown(library)) return nullptr;
    }
    return &k;
  }
  return nullptr;
}

bool Reader::LibraryKnown(int32_t id) const {
  return std::find(libraries_.begin(), libraries_.end(), id) != libraries_.end();
}

// The metadata of a ClassWithMembersAndTypes (0x05) or SystemClassWithMembersAndTypes (0x04)
// record, after its object id: it must describe a schema class (or List<T> of one) with exactly
// the described members.
bool Reader::Metadata(Cursor& in, uint8_t type, size_t at, Shape& shape, const ClassInfo*& cls) {
  std::string_view name;
  if (!in.Lps(name, "class name", false)) return false;
  const size_t nameAt = in.pos();
  const KnownMetadata* known = FindKnown(type, name, in.left());
  std::vector<int32_t> namedLibraries;
  if (known) {
    shape = known->shape;
    cls = known->cls;
    in.Skip(known->text.size() - known->nameSize, "class metadata");
  } else {
    if (type == 0x05) {
      shape = Shape::Record;
      cls = schema_.Find(name);
      if (!cls) return in.Fail("unknown class " + Quote(name), at);
    } else {
      shape = Shape::List;
      std::string_view elementName = ListElementName(name);
      cls = elementName.empty() ? nullptr : schema_.Find(elementName);
      if (!cls || cls->isStruct) return in.Fail("unknown system class " + Quote(name), at);
    }
    // The member list must be exactly the described one.
    static const MemberKind kListKinds[3] = {MemberKind::Object, MemberKind::Int32, MemberKind::Int32};
    static const char* kListNames[3] = {"_items", "_size", "_version"};
    const bool list = shape == Shape::List;
    // A List<T> has the same three members for any T, so the fixed tables above take the place of
    // a schema description.
    const size_t expected = list ? 3 : cls->members.size();
    int32_t count = 0;
    if (!in.I32(count, "member count")) return false;
    if (count < 0 || static_cast<size_t>(count) != expected) {
      return in.Fail("class " + Quote(name) + " has " + std::to_string(count) + " members, expected " +
                         std::to_string(expected),
                     nameAt);
    }
    for (size_t i = 0; i < expected; ++i) {
      std::string_view member;
      const size_t memberAt = in.pos();
      if (!in.Lps(member, "member name", false)) return false;
      const std::string_view want =
          list ? std::string_view(kListNames[i]) : std::string_view(cls->members[i].name);
      if (member != want) {
        return in.Fail("member " + std::to_string(i) + " of " + Quote(name) + " is " + Quote(member) +
                           ", expected " + Quote(want),
                       memberAt);
      }
    }
    // The stream gives the type bytes of all members first and their further details in a second
    // series, so the bytes are kept until those are read. The array's size also limits a class to
    // 64 members.
    uint8_t types[64];
    if (expected > sizeof types) return in.Fail("too many members", at);
    for (size_t i = 0; i < expected; ++i) {
      if (!in.U8(types[i], "member type")) return false;
    }
    for (size_t i = 0; i < expected; ++i) {
      const MemberKind kind = list ? kListKinds[i] : cls->members[i].kind;
      const ClassInfo* ref = list ? (i == 0 ? cls : nullptr) : cls->members[i].type;
      const std::string& memberName = list ? std::string(kListNames[i]) : cls->members[i].name;
      const ExpectedType want = Expect(kind);
      const size_t infoAt = in.pos();
      auto wrong = [&](const std::string& what) {
        return in.Fail("member " + Quote(memberName) + " of " + Quote(name) + " should be " + KindName(kind) +
                           ": " + what,
                       infoAt);
      };
      if (types[i] != want.binaryType) return wrong("binary type " + std::to_string(types[i]));
      switch (types[i]) {
        case 0:
        case 7: {
          uint8_t prim = 0;
          if (!in.U8(prim, "primitive type")) return false;
          if (prim != want.primitive) return wrong("primitive type " + std::to_string(prim));
          break;
        }
        case 3: {
          std::string_view typeName;
          if (!in.Lps(typeName, "system class name", false)) return false;
          // A date may be named with or without its Nullable wrapper. For a list only the
          // element's name is compared, so the library text behind it may differ.
          if (kind == MemberKind::NullableDateTime) {
            if (typeName != kDateTimeName && typeName != kNullableDateTimeName) return wrong(Quote(typeName));
          } else if (ListElementName(typeName) != ref->name) {
            return wrong(Quote(typeName));
          }
          break;
        }
        case 4: {
          std::string_view typeName;
          int32_t library = 0;
          if (!in.Lps(typeName, "class name", false)) return false;
          if (!in.I32(library, "library id")) return false;
          // A struct array and a list's `_items` are declared as arrays, so the class Foo must
          // appear as Foo[]. The size test ensures that nothing stands between the name and the
          // brackets.
          const bool array = kind == MemberKind::StructArray || (list && i == 0);
          const bool match = array ? (typeName.size() == ref->name.size() + 2 &&
                                      typeName.starts_with(ref->name) && typeName.ends_with("[]"))
                                   : typeName == ref->name;
          if (!match) return wrong(Quote(typeName));
          if (!LibraryKnown(library)) return wrong("undeclared library id " + std::to_string(library));
          namedLibraries.push_back(library);
          break;
        }
        default:
          break;
      }
    }
    if (type == 0x05) {
      int32_t library = 0;
      if (!in.I32(library, "library id")) return false;
      if (!LibraryKnown(library))
        return in.Fail("class refers to undeclared library id " + std::to_string(library), at);
      namedLibraries.push_back(library);
    }
    // Only metadata that has passed all the checks gets here. Once 256 layouts are held, further
    // ones are checked in full each time.
    if (known_.size() < 256) {
      // The name and its metadata lie together in the input, so one copy from the start of the
      // name takes both. With a name of 20 bytes and 100 bytes of metadata, `text` has 120, and a
      // later match skips 100.
      known_.push_back(KnownMetadata{type, shape, cls, NameTail(name), name.size(),
                                     std::string(name.data(), name.size() + (in.pos() - nameAt)),
                                     std::move(namedLibraries)});
    }
  }
  return true;
}

bool Reader::Parse(Cursor& in, Error& error) {
  (void)error;
  uint8_t rt = 0;
  if (!in.U8(rt, "serialization header")) return false;
  if (rt != 0) return in.Fail("not an MS-NRBF stream: it must start with the serialization header (0x00)", 0);
  int32_t headerId = 0, major = 0, minor = 0;
  if (!in.I32(rootId_, "root id") || !in.I32(headerId, "header id") || !in.I32(major, "major version") ||
      !in.I32(minor, "minor version")) {
    return false;
  }
  if (major != 1 || minor != 0) {
    // The version stands at offset 9, behind the type byte and the two ids.
    return in.Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor), 9);
  }
  if (rootId_ == 0) return in.Fail("the root id is 0", 1);

  auto libraryKnown = [&](int32_t id) { return LibraryKnown(id); };

  auto addObject = [&](Obj& o, size_t at) -> bool {
    // The object's index in objs_ is tied to its id here. `o` is copied into the table, so changes
    // made to it after this call are lost; later updates have to go through objs_.
    if (o.id == 0) return in.Fail("object id 0", at);
    if (objs_.size() >= UINT32_MAX - 1) return in.Fail("too many objects", at);
    if (!ids_.Insert(o.id, static_cast<uint32_t>(objs_.size()))) {
      return in.Fail("object id " + std::to_string(o.id) + " is defined twice", at);
    }
    o.offset = static_cast<uint32_t>(at);
    objs_.push_back(o);
    return true;
  };

  // Reads a record type, passing over BinaryLibrary records, which may precede any record.
  auto recordType = [&](uint8_t & type, size_t & at) __attribute__((always_inline))->bool {
    for (;;) {
      at = in.pos();
      if (!in.U8(type, "record type")) return false;
      if (type != 0x0C) return true;
      int32_t id = 0;
      std::string_view name;
      if (!in.I32(id, "library id") || !in.Lps(name, "library name", false)) return false;
      if (libraryKnown(id)) return in.Fail("library id " + std::to_string(id) + " is declared twice", at);
      if (libraries_.size() >= 64) return in.Fail("too many libraries", at);
      libraries_.push_back(id);
    }
  };

  // A class record (ClassWithMembersAndTypes, SystemClassWithMembersAndTypes, ClassWithId).
  // `element` is the struct class an array element must be, or null at the top level.
  auto classRecord = [&](uint8_t type, size_t at, const ClassInfo* element) -> bool {
    Obj o;
    int32_t id = 0;
    if (!in.I32(id, "object id")) return false;
    o.id = id;
    if (type == 0x01) {
      int32_t metadataId = 0;
      if (!in.I32(metadataId, "metadata id")) return false;
      // The id may name any class record read before, even one that itself borrowed its layout,
      // because each Obj carries its shape and class.
      const uint32_t* meta = ids_.Find(metadataId);
      if (!meta || (objs_[*meta].shape != Shape::Record && objs_[*meta].shape != Shape::List)) {
        return in.Fail("class record refers to unknown metadata id " + std::to_string(metadataId), at);
      }
      o.shape = objs_[*meta].shape;
      o.cls = objs_[*meta].cls;
    } else if (!Metadata(in, type, at, o.shape, o.cls)) {
      return false;
    }
    if (element) {
      if (o.shape != Shape::Record || o.cls != element) {
        return in.Fail(
            "element of a " + element->name + " array is a " + (o.cls ? o.cls->name : std::string("?")), at);
      }
    } else if (o.shape == Shape::Record && o.cls->isStruct) {
      return in.Fail("struct " + o.cls->name + " outside an array", at);
    }
    const size_t n = o.shape == Shape::List ? 3 : o.cls->members.size();
    o.first = static_cast<uint32_t>(vals_.size());
    o.count = static_cast<uint32_t>(n);
    // Room for all members is taken at once, so member m is found at first + m, which Materialize
    // relies on.
    vals_.resize(vals_.size() + n);
    if (!addObject(o, at)) return false;
    // Only the head of the record has been read. The main loop reads the members when it finds
    // this frame on top.
    frames_.push_back(
        Frame{static_cast<uint32_t>(objs_.size() - 1), 0, static_cast<uint32_t>(n), o.first, o.shape, o.cls});
    return true;
  };

  // One member value of the given kind.
  auto memberValue = [&](MemberKind kind, const std::string& memberName, Val& v) -> bool {
    v.offset = static_cast<uint32_t>(in.pos());
    switch (kind) {
      case MemberKind::Int32:
        v.tag = Tag::Int32;
        return in.I32(v.i, "int member");
      case MemberKind::Boolean: {
        uint8_t b = 0;
        if (!in.U8(b, "bool member")) return false;
        v.tag = Tag::Boolean;
        v.i = b != 0 ? 1 : 0;
        return true;
      }
      case MemberKind::Single:
        v.tag = Tag::Single;
        return in.F32(v.f, "float member");
      default:
        break;
    }
    uint8_t type = 0;
    size_t at = 0;
    if (!recordType(type, at)) return false;
    // Library records may have been passed over, so the offset is set again to the record that
    // holds the value.
    v.offset = static_cast<uint32_t>(at);
    if (type == 0x0A) {
      v.tag = Tag::Null;
      return true;
    }
    if (type == 0x09) {
      if (kind == MemberKind::NullableDateTime)
        return in.Fail("DateTime? member " + Quote(memberName) + " is a reference", at);
      v.tag = Tag::Ref;
      return in.I32(v.ref, "reference id");
    }
    if (kind == MemberKind::String && type == 0x06) {
      // An inline string becomes an object of its own, because later members may refer to its id.
      // Only its place in the input is kept, so the input must stay in memory until Materialize
      // has copied the text.
      Obj s;
      s.shape = Shape::String;
      if (!in.I32(s.id, "string id")) return false;
      std::string_view text;
      if (!in.Lps(text, "string", true)) return false;
      s.first = static_cast<uint32_t>(reinterpret_cast<const uint8_t*>(text.data()) - input_);
      s.length = static_cast<int32_t>(text.size());
      if (!addObject(s, at)) return false;
      v.tag = Tag::String;
      v.obj = static_cast<uint32_t>(objs_.size() - 1);
      return true;
    }
    if (kind == MemberKind::NullableDateTime && type == 0x08) {
      uint8_t prim = 0;
      if (!in.U8(prim, "primitive type")) return false;
      if (prim != 13)
        return in.Fail(
            "DateTime? member " + Quote(memberName) + " holds primitive type " + std::to_string(prim), at);
      const size_t valueAt = in.pos();
      if (!in.U64(v.raw, "DateTime")) return false;
      if ((v.raw & kTicksMask) > static_cast<uint64_t>(engine::DateTime::MaxTicks)) {
        return in.Fail("DateTime ticks out of range", valueAt);
      }
      v.tag = Tag::DateTime;
      return true;
    }
    return in.Fail("member " + Quote(memberName) + " (" + KindName(kind) + ") holds record type " + Hex(type),
                   at);
  };

  // Each turn does one step: with no open frame it reads the next top-level record, otherwise it
  // reads one member or array entry for the innermost frame. The explicit stack of frames takes
  // the place of recursion.
  for (;;) {
    if (frames_.empty()) {
      uint8_t type = 0;
      size_t at = 0;
      if (!recordType(type, at)) return false;
      switch (type) {
        case 0x0B:
          if (in.left() != 0) {
            return in.Fail(std::to_string(in.left()) + " byte(s) after the end record", in.pos());
          }
          // Leaves the switch and the endless loop together.
          goto parsed;
        case 0x01:
        case 0x04:
        case 0x05:
          if (!classRecord(type, at, nullptr)) return false;
          break;
        case 0x07: {
          Obj o;
          uint8_t arrayType = 0, elementType = 0;
          int32_t rank = 0, length = 0, library = 0;
          std::string_view name;
          if (!in.I32(o.id, "array id") || !in.U8(arrayType, "array type")) return false;
          if (arrayType != 0)
            return in.Fail(
                "only single-dimension arrays are used, not array type " + std::to_string(arrayType), at);
          if (!in.I32(rank, "array rank")) return false;
          if (rank != 1) return in.Fail("array of rank " + std::to_string(rank), at);
          if (!in.I32(length, "array length")) return false;
          if (length < 0) return in.Fail("negative array length", at);
          if (!in.U8(elementType, "array element type")) return false;
          if (elementType != 4)
            return in.Fail("array of binary type " + std::to_string(elementType) + " is not a record array",
                           at);
          if (!in.Lps(name, "array element class", false) || !in.I32(library, "library id")) return false;
          o.cls = schema_.Find(name);
          if (!o.cls) return in.Fail("array of unknown class " + Quote(name), at);
          if (!libraryKnown(library))
            return in.Fail("array refers to undeclared library id " + std::to_string(library), at);
          // A class array holds references and runs of nulls, a struct array holds its elements in
          // place. The shape chosen here decides how the loop reads the entries.
          o.shape = o.cls->isStruct ? Shape::StructArray : Shape::ClassArray;
          o.length = length;
          // For a class array this is the index of its first entry in vals_. For a struct array it
          // is replaced by an index into objs_ when the first element is read.
          o.first = static_cast<uint32_t>(vals_.size());
          if (!addObject(o, at)) return false;
          frames_.push_back(Frame{static_cast<uint32_t>(objs_.size() - 1), 0, static_cast<uint32_t>(length),
                                  o.first, o.shape, o.cls});
          break;
        }
        case 0x0F: {
          Obj o;
          uint8_t prim = 0;
          int32_t length = 0;
          if (!in.I32(o.id, "array id") || !in.I32(length, "array length") || !in.U8(prim, "primitive type"))
            return false;
          if (length < 0) return in.Fail("negative array length", at);
          if (prim != 11)
            return in.Fail("primitive array of type " + std::to_string(prim) + ", only float[] is used", at);
          o.shape = Shape::SingleArray;
          o.length = length;
          // The floats stay in the input and only their offset is kept. The Skip that follows
          // proves that all of them are there, so Materialize copies them without another test.
          o.first = static_cast<uint32_t>(in.pos());
          if (!in.Skip(static_cast<size_t>(length) * 4, "float array")) return false;
          if (!addObject(o, at)) return false;
          break;
        }
        default:
          return in.Fail("unexpected record type " + Hex(type), at);
      }
      continue;
    }

    Frame& f = frames_.back();
    if (f.next >= f.total) {
      frames_.pop_back();
      continue;
    }
    // Copied out because classRecord pushes a frame, which may move the frames and leave `f`
    // dangling. For the same reason the struct array branch advances f.next before that call.
    const uint32_t objIndex = f.obj;
    const Shape shape = f.shape;
    const ClassInfo* cls = f.cls;
    if (shape == Shape::Record || shape == Shape::List) {
      const uint32_t i = f.next++;
      // Member values never add values of their own, so the slot stays put while it is filled.
      Val& v = vals_[f.first + i];
      const MemberKind kind =
          shape == Shape::List ? (i == 0 ? MemberKind::Object : MemberKind::Int32) : cls->members[i].kind;
      // Numbers and flags are read on the spot. When too few bytes are left, memberValue is called
      // instead and reports the truncation.
      if ((kind == MemberKind::Int32 || kind == MemberKind::Single) && in.left() >= 4) {  // without the call
        v.tag = kind == MemberKind::Int32 ? Tag::Int32 : Tag::Single;
        v.offset = static_cast<uint32_t>(in.pos());
        // The same four bytes serve both kinds. Materialize reads a Single back through v.f, so
        // v.i and v.f have to share their storage.
        std::memcpy(&v.i, in.here(), 4);
        in.Skip(4, "member");
      } else if (kind == MemberKind::Boolean && in.left() >= 1) {
        v.tag = Tag::Boolean;
        v.offset = static_cast<uint32_t>(in.pos());
        v.i = *in.here() != 0 ? 1 : 0;
        in.Skip(1, "member");
      } else if (shape == Shape::List) {
        static const std::string kNames[3] = {"_items", "_size", "_version"};
        if (!memberValue(i == 0 ? MemberKind::Object : MemberKind::Int32, kNames[i], v)) return false;
      } else if (!memberValue(kind, cls->members[i].name, v)) {
        return false;
      }
    } else if (shape == Shape::ClassArray) {
      uint8_t type = 0;
      size_t at = 0;
      if (!recordType(type, at)) return false;
      Val v;
      v.offset = static_cast<uint32_t>(at);
      // `step` is the number of array places a record covers, while vals_ gets one entry for each
      // record. One reference and a run of three nulls fill an array of 4 with two entries: f.next
      // ends at 4 and the object's count at 2.
      uint32_t step = 1;
      if (type == 0x09) {
        v.tag = Tag::Ref;
        if (!in.I32(v.ref, "reference id")) return false;
      } else if (type == 0x0A || type == 0x0D || type == 0x0E) {
        v.tag = Tag::NullRun;
        if (type == 0x0D) {
          uint8_t n = 0;
          if (!in.U8(n, "null count")) return false;
          step = n;
        } else if (type == 0x0E) {
          int32_t n = 0;
          if (!in.I32(n, "null count")) return false;
          if (n < 0) return in.Fail("negative null count", at);
          step = static_cast<uint32_t>(n);
        }
        if (step == 0) return in.Fail("empty null run", at);
        // f.next is below f.total here, so the subtraction cannot wrap, whereas adding a large
        // step to f.next could.
        if (step > f.total - f.next) return in.Fail("null run goes past the end of the array", at);
        v.run = step;
      } else {
        return in.Fail("element of a " + cls->name + " array holds record type " + Hex(type), at);
      }
      f.next += step;
      // Nothing else adds to vals_ while this frame is on top, so the entries lie side by side
      // from `first` on.
      vals_.push_back(v);
      ++objs_[objIndex].count;
    } else {  // StructArray: the elements are inline class records
      ++f.next;
      uint8_t type = 0;
      size_t at = 0;
      if (!recordType(type, at)) return false;
      if (type != 0x05 && type != 0x01) {
        return in.Fail("element of a " + cls->name + " array holds record type " + Hex(type), at);
      }
      if (!classRecord(type, at, cls)) return false;
      // classRecord has read only the head of the element, so the newest object is the element
      // itself. Its members are read on the following turns.
      const uint32_t element = static_cast<uint32_t>(objs_.size() - 1);
      // Taken after classRecord, which may have moved objs_. Strings inside the elements take
      // places in objs_ too, so the elements are chained: array.first names the first, each
      // element's link the next, and array.link the latest, to which the next one is attached.
      Obj& array = objs_[objIndex];
      if (array.count == 0) {
        array.first = element;
      } else {
        objs_[array.link].link = element;
      }
      array.link = element;
      ++array.count;
    }
  }

parsed:
  // References may point forward, so only now, with all objects known, can a missing target be
  // told from a later one.
  for (const Val& v : vals_) {
    if (v.tag == Tag::Ref && !ids_.Find(v.ref)) {
      return in.Fail("reference to unknown object id " + std::to_string(v.ref), v.offset);
    }
  }
  return true;
}

bool Reader::Materialize(const ClassInfo* expected, AnyObject& out, Error& error) {
  auto fail = [&](std::string message, size_t at) {
    error.message = std::move(message);
    error.offset = at;
    return false;
  };
  // The header names the root by id, so its record may stand anywhere in the stream.
  const uint32_t* rootIndex = ids_.Find(rootId_);
  if (!rootIndex) return fail("the root object (id " + std::to_string(rootId_) + ") is missing", 1);
  const Obj& root = objs_[*rootIndex];
  if (root.shape != Shape::Record || root.cls->isStruct)
    return fail("the root object is not a record", root.offset);
  if (expected && root.cls != expected) {
    error.wrongClass = true;
    return fail("the record is a " + root.cls->name + ", not a " + expected->name, root.offset);
  }

  // An object is built anew for each reference to it, so a short stream can describe a huge tree,
  // and the budget limits that. An object costs 1 plus its members, a string 1 plus its bytes, a
  // list or array 1 plus its elements, the same rates as in the direct pass.
  const size_t budget = std::max(limits_.minWorkBudget, limits_.workPerInputByte * inputSize_);
  size_t work = 0;
  auto charge = [&](size_t units, size_t at) {
    work += units;
    if (work <= budget) return true;
    return fail("the stream expands to more than " + std::to_string(budget) +
                    " objects and elements (shared references)",
                at);
  };

  AnyObject holder(root.cls, root.cls->ops.create());
  std::vector<Task>& tasks = tasks_;
  tasks.clear();
  // A task names a parsed object, the object already made for it and its depth. The targets are
  // bare pointers into the tree below `holder`, so they must not move while tasks wait.
  tasks.push_back({*rootIndex, holder.get(), 0});

  // The object a reference names, checked to be of the wanted shape and class.
  auto follow = [&](const Val& v, Shape shape, const ClassInfo* cls, const char* what,
                    const std::string* member, uint32_t& index) {
    const uint32_t* found = ids_.Find(v.ref);
    if (!found) return fail("reference to unknown object id " + std::to_string(v.ref), v.offset);
    index = *found;
    const Obj& o = objs_[index];
    if (o.shape != shape || (cls && o.cls != cls)) {
      return fail(std::string(what) + (member ? " " + *member : std::string()) + " refers to object " +
                      std::to_string(v.ref) + ", which is not a " +
                      (cls ? cls->name : std::string(shape == Shape::String ? "string" : "float[]")) +
                      (shape == Shape::List         ? " list"
                       : shape == Shape::ClassArray ? " array"
                                                    : ""),
                  v.offset);
    }
    // A busy object is still being built further up, so this reference would lead back into it. A
    // second reference to a finished object is allowed and produces another copy.
    if (o.busy) return fail("reference cycle through object " + std::to_string(v.ref), v.offset);
    return true;
  };

  while (!tasks.empty()) {
    const Task task = tasks.back();
    tasks.pop_back();
    // A null target is the marker pushed below an object's children. When it comes up, everything
    // under that object has been built, and the object may be referred to again.
    if (!task.target) {
      objs_[task.obj].busy = false;
      continue;
    }
    Obj& o = objs_[task.obj];
    if (task.depth > limits_.maxDepth) {
      return fail("objects nested deeper than " + std::to_string(limits_.maxDepth) + " levels", o.offset);
    }
    // The root has depth 0. Child objects, list elements and struct elements each lie one level
    // below the object that holds them.
    const int depth = task.depth + 1;
    const ClassInfo& cls = *o.cls;
    // An object with nothing but scalars and strings cannot be part of a cycle.
    bool refers = false;
    for (const Member& m : cls.members)
      refers |= m.kind >= MemberKind::SingleArray;
    if (refers) {
      o.busy = true;
      // Pushed before the children, because the stack returns the newest task first, so the marker
      // comes up after all of them.
      tasks.push_back({task.obj, nullptr, task.depth});
    }
    if (!charge(1 + cls.members.size(), o.offset)) return false;
    for (size_t m = 0; m < cls.members.size(); ++m) {
      const Member& member = cls.members[m];
      // Member and value share an index: Metadata has accepted only the described members in the
      // described order, so no lookup by name is needed.
      const Val& v = vals_[o.first + m];
      void* slot = member.Slot(task.target);
      switch (member.kind) {
        case MemberKind::Int32:
          *static_cast<int32_t*>(slot) = v.i;
          break;
        case MemberKind::Boolean:
          *static_cast<bool*>(slot) = v.i != 0;
          break;
        case MemberKind::Single:
          *static_cast<float*>(slot) = v.f;
          break;
        case MemberKind::String: {
          auto& text = *static_cast<Text*>(slot);
          if (v.tag == Tag::Null) {
            text.reset();
            break;
          }
          // An inline string already has its index in objs_; for a reference, follow replaces it
          // with the index of the object named.
          uint32_t index = v.obj;
          if (v.tag == Tag::Ref && !follow(v, Shape::String, nullptr, "member", &member.name, index))
            return false;
          const Obj& s = objs_[index];
          if (!charge(1 + static_cast<size_t>(s.length), v.offset)) return false;
          text.emplace(reinterpret_cast<const char*>(input_ + s.first), static_cast<size_t>(s.length));
          break;
        }
        case MemberKind::NullableDateTime: {
          auto& time = *static_cast<OptionalDateTime*>(slot);
          if (v.tag == Tag::Null) {
            time.reset();
          } else {
            // Parse has already refused references and excessive ticks for this kind, so the raw
            // value can be decoded directly.
            time = DecodeDateTime(v.raw);
          }
          break;
        }
        case MemberKind::SingleArray: {
          auto& array = *static_cast<FloatArray*>(slot);
          if (v.tag == Tag::Null) {
            array.reset();
            break;
          }
          uint32_t index = 0;
          if (!follow(v, Shape::SingleArray, nullptr, "member", &member.name, index)) return false;
          const Obj& a = objs_[index];
          if (!charge(1 + static_cast<size_t>(a.length), v.offset)) return false;
          array.emplace(static_cast<size_t>(a.length));
          if (a.length > 0) std::memcpy(array->data(), input_ + a.first, static_cast<size_t>(a.length) * 4);
          break;
        }
        case MemberKind::Object: {
          if (v.tag == Tag::Null) {
            member.type->ops.refClear(slot);
            break;
          }
          uint32_t index = 0;
          if (!follow(v, Shape::Record, member.type, "member", &member.name, index)) return false;
          // The child is made now and filled when its task comes up, so deep nesting uses the task
          // stack and not the call stack.
          tasks.push_back({index, member.type->ops.refMake(slot), depth});
          break;
        }
        case MemberKind::List: {
          const ClassOps& ops = member.type->ops;
          if (v.tag == Tag::Null) {
            ops.listSetNull(slot);
            break;
          }
          uint32_t listIndex = 0;
          if (!follow(v, Shape::List, member.type, "member", &member.name, listIndex)) return false;
          const Obj& list = objs_[listIndex];
          // The three values of a list record stand in the order Metadata demands: `_items`,
          // `_size`, `_version`.
          const Val& items = vals_[list.first];
          const int32_t size = vals_[list.first + 1].i;
          const int32_t version = vals_[list.first + 2].i;
          // Parse accepts a null `_items`, as it does for any reference, so it is refused here.
          if (items.tag != Tag::Ref) return fail("list without its backing array", items.offset);
          uint32_t arrayIndex = 0;
          if (!follow(items, Shape::ClassArray, member.type, "member _items", nullptr, arrayIndex))
            return false;
          const Obj& array = objs_[arrayIndex];
          if (size < 0 || size > array.length) {
            return fail("list size " + std::to_string(size) + " does not fit its array of " +
                            std::to_string(array.length),
                        vals_[list.first + 1].offset);
          }
          if (!charge(1 + static_cast<size_t>(size), vals_[list.first + 1].offset)) return false;
          ops.listRestore(slot, array.length, version, static_cast<size_t>(size));
          int32_t filled = 0;
          // Entries beyond `size` are spare capacity and are not followed. Parse made the entries
          // cover array.length places and size is no larger than that, so the loop ends with
          // exactly `size` elements added.
          for (uint32_t e = 0; e < array.count && filled < size; ++e) {
            const Val& element = vals_[array.first + e];
            if (element.tag == Tag::NullRun) {
              // A run may reach past the size: with size 5, 3 elements filled and a run of 5, only
              // 2 nulls are appended.
              const int32_t n = std::min<int32_t>(static_cast<int32_t>(element.run), size - filled);
              for (int32_t k = 0; k < n; ++k)
                ops.listAppend(slot, true);
              filled += n;
              continue;
            }
            uint32_t index = 0;
            if (!follow(element, Shape::Record, member.type, "list element", nullptr, index)) return false;
            // The order of the list is fixed by this append; the contents are filled later, last
            // element first. The returned pointer must therefore stay valid while further elements
            // are appended.
            tasks.push_back({index, ops.listAppend(slot, false), depth});
            ++filled;
          }
          break;
        }
        case MemberKind::StructArray: {
          const ClassOps& ops = member.type->ops;
          if (v.tag == Tag::Null) {
            ops.arraySetNull(slot);
            break;
          }
          uint32_t arrayIndex = 0;
          if (!follow(v, Shape::StructArray, member.type, "member", &member.name, arrayIndex)) return false;
          const Obj& array = objs_[arrayIndex];
          if (array.count != static_cast<uint32_t>(array.length)) {
            return fail("struct array holds fewer elements than its length", array.offset);
          }
          if (!charge(1 + array.count, v.offset)) return false;
          ops.arrayResize(slot, array.count);
          // All elements exist after arrayResize, so the addresses given to the tasks stay put.
          // The parsed elements are reached through the links Parse set, as they need not be
          // neighbours in objs_.
          uint32_t element = array.first;
          for (uint32_t e = 0; e < array.count; ++e) {
            tasks.push_back({element, ops.arrayAt(slot, e), depth});
            element = objs_[element].link;
          }
          break;
        }
      }
    }
  }
  // Handed over only after the last task, so each failure above leaves `out` as Read had reset it.
  out = std::move(holder);
  return true;
}

}  // namespace engine::nrbf
