/*
 * Turns an object and what it refers to into one byte stream. Write puts out the header and the
 * root record; Members writes plain values and strings in place, but for an array, list or object
 * it writes a reference and queues the item. Write then works through the queue, whose entries may
 * add more, until none are left. Later ids come from the counter next_, so the order in which they
 * are taken is part of the output. The tables belong to the Writer, so it serves one Write at a
 * time.
 */
#include "platform/nrbf/writer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <string_view>

#include "platform/nrbf/format.h"
#include "platform/nrbf/utf8.h"

namespace engine::nrbf {

static_assert(std::endian::native == std::endian::little,
              "the writer copies little-endian values as they are");

// The stream being written: the caller's vector used as raw storage, sized up ahead and cut
// to length at the end, so that each value costs a bounds check and a copy (or a member's
// values share one check: Room, then Commit).
class Writer::ByteSink {
 public:
  explicit ByteSink(std::vector<uint8_t>& v) : v_(v) {
    // The last stream's length is the best guess for this one (a record is written again and
    // again), with a little over for Room's asking ahead near the end.
    v_.resize(std::max<size_t>(v_.size() + 16, 256));
    at_ = v_.data();
    end_ = at_ + v_.size();
  }
  void Put8(uint8_t b) {
    if (at_ == end_) Grow(1);
    *at_++ = b;
  }
  void PutBytes(const void* p, size_t n) {
    if (static_cast<size_t>(end_ - at_) < n) Grow(n);
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (n) std::memcpy(at_, p, n);
    at_ += n;
  }
  // At least `n` bytes to write at the address returned; Commit takes the end of what was written.
  uint8_t* Room(size_t n) {
    // The address is good only until the next call that may grow the vector, since growing can
    // move the storage.
    if (static_cast<size_t>(end_ - at_) < n) Grow(n);
    return at_;
  }
  void Commit(uint8_t* end) { at_ = end; }
  size_t size() const { return static_cast<size_t>(at_ - v_.data()); }
  const uint8_t* data() const { return v_.data(); }
  // Runs on failure too, so the caller's vector then holds the part written so far, without the
  // spare room.
  ~ByteSink() { v_.resize(size()); }
  ByteSink(const ByteSink&) = delete;
  ByteSink& operator=(const ByteSink&) = delete;

 private:
  void Grow(size_t n) {
    // Kept as an offset because resize may move the bytes; at_ and end_ are set again from it.
    const size_t pos = size();
    v_.resize(std::max(v_.size() * 2, pos + n));
    at_ = v_.data() + pos;
    end_ = v_.data() + v_.size();
  }
  std::vector<uint8_t>& v_;
  uint8_t* at_;
  uint8_t* end_;
};

namespace {

using ByteSink = Writer::ByteSink;

constexpr int32_t kLibraryId = 2;

inline void Put8(ByteSink& out, uint8_t v) {
  out.Put8(v);
}

inline void PutBytes(ByteSink& out, const void* p, size_t n) {
  out.PutBytes(p, n);
}

inline void Put32(ByteSink& out, int32_t v) {
  PutBytes(out, &v, 4);
}

// Seven bits a byte, lowest group first, the high bit set on all but the last: 300 becomes AC 02,
// and a length below 128 takes one byte.
inline void PutLength(ByteSink& out, size_t n) {
  auto v = static_cast<uint32_t>(n);
  while (v >= 0x80) {
    Put8(out, static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  Put8(out, static_cast<uint8_t>(v));
}

inline void PutLps(ByteSink& out, std::string_view s) {
  PutLength(out, s.size());
  PutBytes(out, s.data(), s.size());
}

// Picks the shortest form for a run: one null is 0A alone, 3 are 0D 03, and 300 are 0E 2C 01 00
// 00. Zero writes nothing, so callers may pass an empty run.
void PutNulls(ByteSink& out, int64_t n) {
  if (n <= 0) return;
  if (n == 1) {
    Put8(out, 0x0A);
  } else if (n < 256) {
    Put8(out, 0x0D);
    Put8(out, static_cast<uint8_t>(n));
  } else {
    Put8(out, 0x0E);
    Put32(out, static_cast<int32_t>(n));
  }
}

inline uint8_t* Store32(uint8_t* p, int32_t v) {
  std::memcpy(p, &v, 4);
  return p + 4;
}

// A short copy without a call: two overlapping loads and stores cover 4 to 16 bytes.
inline uint8_t* CopyText(uint8_t* p, const char* s, size_t n) {
  if (n > 16) {
    std::memcpy(p, s, n);
  } else if (n >= 8) {
    uint64_t a, b;
    std::memcpy(&a, s, 8);
    std::memcpy(&b, s + n - 8, 8);
    std::memcpy(p, &a, 8);
    std::memcpy(p + n - 8, &b, 8);
  } else if (n >= 4) {
    uint32_t a, b;
    std::memcpy(&a, s, 4);
    std::memcpy(&b, s + n - 4, 4);
    std::memcpy(p, &a, 4);
    std::memcpy(p + n - 4, &b, 4);
  } else {
    for (size_t i = 0; i < n; ++i)
      p[i] = static_cast<uint8_t>(s[i]);
  }
  return p + n;
}

}  // namespace

// Called before any byte of the bad value is committed, so the offset is where that value would
// have begun.
bool Writer::Fail(const Member& m, const ClassInfo& cls, const char* what) {
  error_->message = "member " + m.name + " of " + cls.name + " " + what;
  error_->offset = sink_->size();
  return false;
}

// A class and the list of that class have separate metadata, hence the flag in the key. The
// pointer leads into metadata_, so it must be used before the next push_back there.
int32_t* Writer::Metadata(const ClassInfo* cls, bool list) {
  for (auto& entry : metadata_) {
    if (entry.first.first == cls && entry.first.second == list) return &entry.second;
  }
  return nullptr;
}

void Writer::PutListName(const ClassInfo& element) {
  ByteSink& out = *sink_;
  const std::string& lib = schema_.libraryName;
  PutLength(out, kListPrefix.size() + element.name.size() + 2 + lib.size() + 2);
  PutBytes(out, kListPrefix.data(), kListPrefix.size());
  PutBytes(out, element.name.data(), element.name.size());
  PutBytes(out, ", ", 2);
  PutBytes(out, lib.data(), lib.size());
  PutBytes(out, "]]", 2);
}

bool Writer::Write(const ClassInfo& type, const void* object, std::vector<uint8_t>& bytes, Error& error) {
  ByteSink out(bytes);  // cuts `bytes` to what was written when it goes
  sink_ = &out;
  error_ = &error;
  error = Error{};
  queue_.clear();
  metadata_.clear();
  lastClass_ = nullptr;
  // A new generation empties the string table without touching it.
  if (strings_.empty() || ++generation_ == 0) {
    // Reached on the first write and when the counter wraps to 0, when old slots could carry a
    // number about to be used again. The size stays a power of two, which the index masks rely on.
    strings_.assign(std::max<size_t>(strings_.size(), 64), StringSlot{});
    generation_ = 1;
  }
  stringCount_ = 0;
  lastId_ = 1;

  // SerializedStreamHeader: root id 1, header id -1, version 1.0.
  static const uint8_t kHeader[17] = {0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0};
  PutBytes(out, kHeader, sizeof kHeader);
  Put8(out, 0x0C);
  Put32(out, kLibraryId);
  PutLps(out, schema_.libraryName);
  next_ = 3;  // the root took 1 and the library 2

  if (!Record(type, object, 1)) return false;
  for (size_t i = 0; i < queue_.size(); ++i) {
    // Copied, not referenced, and the loop goes by index: the calls below push to queue_, which
    // can move its storage.
    const Item item = queue_[i];
    switch (item.what) {
      case Pending::Object:
        if (!Record(*item.cls, item.ptr, item.id)) return false;
        break;
      case Pending::List:
        ListRecord(*item.cls, item.ptr, item.id);
        break;
      case Pending::ListItems:
        ListItems(*item.cls, item.ptr, item.id);
        break;
      case Pending::ListElements:
        if (!ListElements(*item.cls, item.ptr, item.id)) return false;
        break;
      case Pending::SingleArray: {
        const auto& values = *static_cast<const std::vector<float>*>(item.ptr);
        Put8(out, 0x0F);
        Put32(out, item.id);
        Put32(out, static_cast<int32_t>(values.size()));
        Put8(out, 11);
        PutBytes(out, values.data(), values.size() * 4);
        break;
      }
      case Pending::StructArray:
        if (!StructArrayRecord(*item.cls, item.ptr, item.id)) return false;
        break;
    }
  }
  Put8(out, 0x0B);
  return true;
}

namespace {

inline uint64_t Load64(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

inline uint64_t Load32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline uint64_t Fold(uint64_t h) {
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}

// Ids and names are most of the texts and are short: they are hashed a word at a time (two
// overlapping loads cover 4 to 16 bytes) rather than byte by byte.
[[gnu::always_inline]] inline uint64_t HashText(std::string_view s) {
  constexpr uint64_t k1 = 0x9E3779B97F4A7C15ull, k2 = 0xC2B2AE3D27D4EB4Full;
  const char* p = s.data();
  const size_t n = s.size();
  uint64_t a = 0, b = 0;
  if (n > 16) {
    uint64_t h = n;
    for (size_t i = 0; i + 16 < n; i += 16)
      h = Fold((Load64(p + i) ^ h) * k1 + Load64(p + i + 8));
    a = Load64(p + n - 16) ^ h;
    b = Load64(p + n - 8);
  } else if (n >= 8) {
    a = Load64(p);
    b = Load64(p + n - 8);
  } else if (n >= 4) {
    a = Load32(p);
    b = Load32(p + n - 4);
  } else if (n > 0) {
    // One to three bytes: first, middle and last. The texts a and aa both give 0x616161, and only
    // mixing in n below tells them apart.
    a = static_cast<uint64_t>(static_cast<unsigned char>(p[0])) << 16 |
        static_cast<uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8 |
        static_cast<unsigned char>(p[n - 1]);
  }
  return Fold((a ^ n) * k1 + std::rotl(b * k2, 31));
}

// Most strings are short and ASCII, which is valid UTF-8 as it is.
[[gnu::always_inline]] inline bool ShortAscii(std::string_view s) {
  const char* p = s.data();
  const size_t n = s.size();
  uint64_t any = 0;
  // False does not mean invalid: longer or non-ASCII text goes on to IsValidUtf8.
  if (n > 32) return false;
  if (n >= 8) {
    for (size_t k = 0; k + 8 < n; k += 8)
      any |= Load64(p + k);
    any |= Load64(p + n - 8);
  } else if (n >= 4) {
    any = Load32(p) | Load32(p + n - 4);
  } else {
    for (size_t k = 0; k < n; ++k)
      any |= static_cast<unsigned char>(p[k]);
  }
  return (any & 0x8080808080808080ull) == 0;
}

}  // namespace

// Doubles the table and places this write's strings again, as the wider mask changes their slots;
// slots of earlier generations are dropped.
void Writer::GrowStrings() {
  std::vector<StringSlot> old(strings_.size() * 2);
  old.swap(strings_);
  const size_t mask = strings_.size() - 1;
  for (const StringSlot& s : old) {
    if (s.generation != generation_) continue;
    size_t i = s.hash & mask;
    while (strings_[i].generation == generation_)
      i = (i + 1) & mask;
    strings_[i] = s;
  }
}

// Looks the text up by linear probing from its hash. The table is kept at most half full, so a
// probe ends at a match or a free slot, and a free slot means the text is new to this stream.
[[gnu::always_inline]] inline bool Writer::PutString(const std::string& text, const Member& m,
                                                     const ClassInfo& cls) {
  ByteSink& out = *sink_;
  const uint64_t hash = HashText(text);
  const size_t mask = strings_.size() - 1;
  size_t i = hash & mask;
  for (;; i = (i + 1) & mask) {
    const StringSlot& s = strings_[i];
    if (s.generation != generation_) break;
    if (s.hash == hash && s.size == text.size() && std::memcmp(s.data, text.data(), text.size()) == 0) {
      // Equal text is written once; later uses refer to it, as to one .NET string instance.
      if (lastId_ != s.id) ++next_;
      // Say a and b took ids 3 and 4. A second a finds lastId_ at 4, so next_ moves from 5 to 6; a
      // third a right after it finds lastId_ at 3 and leaves next_ alone.
      lastId_ = s.id;
      uint8_t* p = out.Room(5);
      *p = 0x09;
      out.Commit(Store32(p + 1, s.id));
      return true;
    }
  }
  if (!ShortAscii(text) && !IsValidUtf8(text)) return Fail(m, cls, "is not valid UTF-8");
  if (text.size() > 0x7FFFFFFF) return Fail(m, cls, "is too long");
  const int32_t id = next_++;
  strings_[i] = StringSlot{hash, text.data(), static_cast<uint32_t>(text.size()), id, generation_};
  // With 64 slots the 33rd string brings the doubling. It must come after the slot is filled,
  // since i was found with the old mask.
  if (++stringCount_ * 2 > strings_.size()) GrowStrings();
  lastId_ = id;
  // One byte of marker, four of id and up to five of length make the 10.
  uint8_t* p = out.Room(10 + text.size());
  *p = 0x06;
  p = Store32(p + 1, id);
  for (auto n = static_cast<uint32_t>(text.size());; n >>= 7) {  // the 7-bit length prefix
    if (n < 0x80) {
      *p++ = static_cast<uint8_t>(n);
      break;
    }
    *p++ = static_cast<uint8_t>(n | 0x80);
  }
  out.Commit(CopyText(p, text.data(), text.size()));
  return true;
}

// Writes the short form when the class already has metadata in this stream, otherwise the full
// form, with metadata from the cache or built here. The class is then known by this record's id,
// negative for a struct element.
bool Writer::Record(const ClassInfo& cls, const void* object, int32_t id) {
  ByteSink& out = *sink_;
  // Elements of one list come one after the other: the class last written is asked for first.
  const int32_t* meta = lastClass_ == &cls ? &lastClassMetadata_ : Metadata(&cls, false);
  if (meta) {
    lastClass_ = &cls;
    lastClassMetadata_ = *meta;
    uint8_t* p = out.Room(9);
    *p = 0x01;
    out.Commit(Store32(Store32(p + 1, id), *meta));
    return Members(cls, object);
  }
  metadata_.push_back({{&cls, false}, id});
  Put8(out, 0x05);
  Put32(out, id);
  // The metadata bytes depend only on the class and on which DateTime? members have a value;
  // they are kept from the first time, for every later stream.
  uint64_t variant = 0;
  // Members 2 and 5 having values give 0x24. Members past the 64th have no bit, which is why
  // larger classes are not cached below.
  for (size_t i = 0; i < cls.members.size() && i < 64; ++i) {
    if (cls.members[i].kind == MemberKind::NullableDateTime && cls.members[i].In<OptionalDateTime>(object)) {
      variant |= uint64_t{1} << i;
    }
  }
  // Classes are matched by address, so a ClassInfo must stay in place and unchanged as long as
  // this Writer is used.
  for (const CachedMetadata& c : cachedMetadata_) {
    if (c.cls == &cls && c.variant == variant) {
      PutBytes(out, c.bytes.data(), c.bytes.size());
      return Members(cls, object);
    }
  }
  const size_t metadataStart = out.size();
  PutLps(out, cls.name);
  Put32(out, static_cast<int32_t>(cls.members.size()));
  for (const Member& m : cls.members)
    PutLps(out, m.name);
  // Indexed by the value of MemberKind, so the entries must follow the order of that enum.
  static const uint8_t kBinaryType[] = {0, 0, 0, 1, 3, 7, 4, 3, 4};
  for (const Member& m : cls.members)
    Put8(out, kBinaryType[static_cast<int>(m.kind)]);
  // A separate pass, because the type details come after the type bytes of all members, in the
  // same order.
  for (const Member& m : cls.members) {
    switch (m.kind) {
      case MemberKind::Int32:
        Put8(out, 8);
        break;
      case MemberKind::Boolean:
        Put8(out, 1);
        break;
      case MemberKind::Single:
        Put8(out, 11);
        break;
      case MemberKind::String:
        break;
      case MemberKind::NullableDateTime:
        // BinaryFormatter names the type after the value of the instance that carries the metadata.
        PutLps(out, m.In<OptionalDateTime>(object) ? kDateTimeName : kNullableDateTimeName);
        break;
      case MemberKind::SingleArray:
        Put8(out, 11);
        break;
      case MemberKind::Object:
        PutLps(out, m.type->name);
        Put32(out, kLibraryId);
        break;
      case MemberKind::List:
        PutListName(*m.type);
        break;
      case MemberKind::StructArray:
        PutLength(out, m.type->name.size() + 2);
        PutBytes(out, m.type->name.data(), m.type->name.size());
        PutBytes(out, "[]", 2);
        Put32(out, kLibraryId);
        break;
    }
  }
  Put32(out, kLibraryId);
  if (cls.members.size() <= 64 && cachedMetadata_.size() < 256) {
    cachedMetadata_.push_back(
        {&cls, variant, std::vector<uint8_t>(out.data() + metadataStart, out.data() + out.size())});
  }
  return Members(cls, object);
}

// Values go out in member order, the order in which the metadata named them; nothing here recurses
// into a child.
[[gnu::always_inline]] inline bool Writer::Members(const ClassInfo& cls, const void* object) {
  ByteSink& out = *sink_;
  for (const Member& m : cls.members) {
    const void* slot = m.Slot(object);
    uint8_t* p = out.Room(10);  // any value but a new string's text
    // A case that wrote its value ends in continue; break means there was none, and leads to the
    // null byte after the switch.
    switch (m.kind) {
      case MemberKind::Int32:
      case MemberKind::Single:
        std::memcpy(p, slot, 4);
        out.Commit(p + 4);
        continue;
      case MemberKind::Boolean:
        *p = *static_cast<const bool*>(slot) ? 1 : 0;
        out.Commit(p + 1);
        continue;
      case MemberKind::String: {
        const Text& text = *static_cast<const Text*>(slot);
        if (!text) break;
        if (!PutString(*text, m, cls)) return false;
        continue;
      }
      case MemberKind::NullableDateTime: {
        const OptionalDateTime& time = *static_cast<const OptionalDateTime*>(slot);
        if (!time) break;
        if (time->Ticks() < 0 || time->Ticks() > engine::DateTime::MaxTicks) {
          return Fail(m, cls, "holds a DateTime out of range");
        }
        p[0] = 0x08;
        p[1] = 13;
        const uint64_t raw = EncodeDateTime(*time);
        std::memcpy(p + 2, &raw, 8);
        out.Commit(p + 10);
        continue;
      }
      case MemberKind::SingleArray: {
        const FloatArray& array = *static_cast<const FloatArray*>(slot);
        if (!array) break;
        // The entry carries the address of the vector itself, as Write casts it back to one; lists
        // and struct arrays carry the slot, which their ops take.
        Refer(p, {Pending::SingleArray, nullptr, &*array, 0});
        continue;
      }
      case MemberKind::Object: {
        const void* child = m.type->ops.refGet(slot);
        if (!child) break;
        Refer(p, {Pending::Object, m.type, child, 0});
        continue;
      }
      case MemberKind::List:
        if (!m.type->ops.listPresent(slot)) break;
        Refer(p, {Pending::List, m.type, slot, 0});
        continue;
      case MemberKind::StructArray:
        if (!m.type->ops.arrayPresent(slot)) break;
        Refer(p, {Pending::StructArray, m.type, slot, 0});
        continue;
    }
    *p = 0x0A;  // null
    out.Commit(p + 1);
  }
  return true;
}

void Writer::Refer(uint8_t* p, Item item) {
  *p = 0x09;
  sink_->Commit(Store32(p + 1, next_));
  lastId_ = next_;
  item.id = next_++;
  queue_.push_back(item);
}

// Writes the list as a class of three members. Its elements are not here but in the array that
// _items refers to, queued even when the list is empty.
void Writer::ListRecord(const ClassInfo& element, const void* slot, int32_t id) {
  ByteSink& out = *sink_;
  const ClassOps& ops = element.ops;
  if (const int32_t* meta = Metadata(&element, true)) {
    Put8(out, 0x01);
    Put32(out, id);
    Put32(out, *meta);
  } else {
    metadata_.push_back({{&element, true}, id});
    Put8(out, 0x04);
    Put32(out, id);
    PutListName(element);
    Put32(out, 3);
    PutLps(out, "_items");
    PutLps(out, "_size");
    PutLps(out, "_version");
    // Type bytes of the three members, then their details in the same order: the array's type name
    // and library id, and an 8, as for Int32, for each of the other two.
    Put8(out, 4);
    Put8(out, 0);
    Put8(out, 0);
    PutLength(out, element.name.size() + 2);
    PutBytes(out, element.name.data(), element.name.size());
    PutBytes(out, "[]", 2);
    Put32(out, kLibraryId);
    Put8(out, 8);
    Put8(out, 8);
  }
  Put8(out, 0x09);
  Put32(out, next_);
  lastId_ = next_;
  queue_.push_back({Pending::ListItems, &element, slot, next_++});
  Put32(out, static_cast<int32_t>(ops.listSize(slot)));
  Put32(out, ops.listVersion(slot));
}

// The count written is the capacity, so references and nulls must add up to it; listCapacity may
// not be below listSize. For A, null, null, B with capacity 8: a reference, a run of 2, a
// reference, then a run of 8 - 4 = 4.
void Writer::ListItems(const ClassInfo& element, const void* slot, int32_t id) {
  ByteSink& out = *sink_;
  const ClassOps& ops = element.ops;
  const size_t size = ops.listSize(slot);
  const int32_t capacity = ops.listCapacity(slot);
  Put8(out, 0x07);
  Put32(out, id);
  Put8(out, 0);
  Put32(out, 1);
  Put32(out, capacity);
  Put8(out, 4);
  PutLps(out, element.name);
  Put32(out, kLibraryId);
  // The elements take the next ids in turn; their records come in that order, so one entry
  // of the queue stands for all of them.
  const int32_t first = next_;
  int64_t nulls = 0;
  for (size_t i = 0; i < size; ++i) {
    if (!ops.listAt(slot, i)) {
      ++nulls;
      continue;
    }
    PutNulls(out, nulls);
    nulls = 0;
    uint8_t* p = out.Room(5);
    *p = 0x09;
    out.Commit(Store32(p + 1, next_));
    lastId_ = next_++;
  }
  if (next_ != first) queue_.push_back({Pending::ListElements, &element, slot, first});
  PutNulls(out, nulls + (capacity - static_cast<int64_t>(size)));
}

// Must pass over the same empty slots as ListItems: id moves on only for a present element, or
// records would no longer match the references already written.
bool Writer::ListElements(const ClassInfo& element, const void* slot, int32_t id) {
  const ClassOps& ops = element.ops;
  const size_t size = ops.listSize(slot);
  for (size_t i = 0; i < size; ++i) {
    const void* item = ops.listAt(slot, i);
    if (item && !Record(element, item, id++)) return false;
  }
  return true;
}

// Elements follow the array's header directly, with no references; what their members refer to is
// queued as usual.
bool Writer::StructArrayRecord(const ClassInfo& element, const void* slot, int32_t id) {
  ByteSink& out = *sink_;
  const ClassOps& ops = element.ops;
  const size_t size = ops.arraySize(slot);
  Put8(out, 0x07);
  Put32(out, id);
  Put8(out, 0);
  Put32(out, 1);
  Put32(out, static_cast<int32_t>(size));
  Put8(out, 4);
  PutLps(out, element.name);
  Put32(out, kLibraryId);
  // With next_ at 20 the first element is -20, and a new string in it takes 21. The element itself
  // does not set lastId_.
  for (size_t i = 0; i < size; ++i) {
    // Struct elements are numbered with negative ids from the same counter.
    if (!Record(element, ops.arrayAt(slot, i), -(next_++))) return false;
  }
  return true;
}

}  // namespace engine::nrbf
