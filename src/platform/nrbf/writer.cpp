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
// to length at the end, so that each value costs a bounds check and a copy.
class Writer::ByteSink {
 public:
  explicit ByteSink(std::vector<uint8_t>& v) : v_(v) {
    // The last stream's length is the best guess for this one (a record is written again and again).
    v_.resize(std::max<size_t>(v_.size(), 256));
    at_ = v_.data();
    end_ = at_ + v_.size();
  }
  void Put8(uint8_t b) {
    if (at_ == end_) Grow(1);
    *at_++ = b;
  }
  void PutBytes(const void* p, size_t n) {
    if (static_cast<size_t>(end_ - at_) < n) Grow(n);
    if (n) std::memcpy(at_, p, n);
    at_ += n;
  }
  size_t size() const { return static_cast<size_t>(at_ - v_.data()); }
  const uint8_t* data() const { return v_.data(); }
  ~ByteSink() { v_.resize(size()); }
  ByteSink(const ByteSink&) = delete;
  ByteSink& operator=(const ByteSink&) = delete;

 private:
  void Grow(size_t n) {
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

}  // namespace

bool Writer::Fail(std::string message) {
  error_->message = std::move(message);
  error_->offset = sink_->size();
  return false;
}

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
  for (uint32_t slot : usedStrings_)
    strings_[slot] = StringSlot{};
  usedStrings_.clear();
  if (strings_.empty()) strings_.resize(64);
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

uint64_t HashText(std::string_view s) {
  if (s.size() > 24) return std::hash<std::string_view>{}(s);
  uint64_t h = 14695981039346656037ull;  // FNV-1a: short texts (ids, names) are most of them
  for (const char c : s) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

// Most strings are short and ASCII, which is valid UTF-8 as it is.
bool ShortAscii(std::string_view s) {
  if (s.size() > 32) return false;
  uint64_t any = 0;
  size_t k = 0;
  for (; k + 8 <= s.size(); k += 8) {
    uint64_t word;
    std::memcpy(&word, s.data() + k, 8);
    any |= word;
  }
  for (; k < s.size(); ++k)
    any |= static_cast<unsigned char>(s[k]);
  return (any & 0x8080808080808080ull) == 0;
}

}  // namespace

int32_t* Writer::FindString(std::string_view text, uint64_t hash) {
  const size_t mask = strings_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    StringSlot& s = strings_[i];
    if (s.id == 0) return nullptr;
    if (s.hash == hash && std::string_view(s.data, s.size) == text) return &s.id;
  }
}

void Writer::AddString(std::string_view text, uint64_t hash, int32_t id) {
  if ((usedStrings_.size() + 1) * 2 > strings_.size()) {
    std::vector<StringSlot> old(strings_.size() * 2);
    old.swap(strings_);
    usedStrings_.clear();
    const size_t mask = strings_.size() - 1;
    for (const StringSlot& s : old) {
      if (s.id == 0) continue;
      size_t i = s.hash & mask;
      while (strings_[i].id != 0)
        i = (i + 1) & mask;
      strings_[i] = s;
      usedStrings_.push_back(static_cast<uint32_t>(i));
    }
  }
  const size_t mask = strings_.size() - 1;
  size_t i = hash & mask;
  while (strings_[i].id != 0)
    i = (i + 1) & mask;
  strings_[i] = StringSlot{hash, text.data(), static_cast<uint32_t>(text.size()), id};
  usedStrings_.push_back(static_cast<uint32_t>(i));
}

bool Writer::PutString(const std::string& text, const Member& m, const ClassInfo& cls) {
  ByteSink& out = *sink_;
  const uint64_t hash = HashText(text);
  if (const int32_t* id = FindString(text, hash)) {
    // Equal text is written once; later uses refer to it, as to one .NET string instance.
    if (lastId_ != *id) ++next_;
    lastId_ = *id;
    Put8(out, 0x09);
    Put32(out, *id);
    return true;
  }
  if (!ShortAscii(text) && !IsValidUtf8(text))
    return Fail("member " + m.name + " of " + cls.name + " is not valid UTF-8");
  if (text.size() > 0x7FFFFFFF) return Fail("member " + m.name + " of " + cls.name + " is too long");
  const int32_t id = next_++;
  AddString(text, hash, id);
  lastId_ = id;
  Put8(out, 0x06);
  Put32(out, id);
  PutLps(out, text);
  return true;
}

bool Writer::Record(const ClassInfo& cls, const void* object, int32_t id) {
  ByteSink& out = *sink_;
  if (const int32_t* meta = Metadata(&cls, false)) {
    Put8(out, 0x01);
    Put32(out, id);
    Put32(out, *meta);
    return Members(cls, object);
  }
  metadata_.push_back({{&cls, false}, id});
  Put8(out, 0x05);
  Put32(out, id);
  // The metadata bytes depend only on the class and on which DateTime? members have a value;
  // they are kept from the first time, for every later stream.
  uint64_t variant = 0;
  for (size_t i = 0; i < cls.members.size() && i < 64; ++i) {
    if (cls.members[i].kind == MemberKind::NullableDateTime && cls.members[i].In<OptionalDateTime>(object)) {
      variant |= uint64_t{1} << i;
    }
  }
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
  static const uint8_t kBinaryType[] = {0, 0, 0, 1, 3, 7, 4, 3, 4};
  for (const Member& m : cls.members)
    Put8(out, kBinaryType[static_cast<int>(m.kind)]);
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

bool Writer::Members(const ClassInfo& cls, const void* object) {
  ByteSink& out = *sink_;
  for (const Member& m : cls.members) {
    switch (m.kind) {
      case MemberKind::Int32:
        Put32(out, m.In<int32_t>(object));
        break;
      case MemberKind::Boolean:
        Put8(out, m.In<bool>(object) ? 1 : 0);
        break;
      case MemberKind::Single:
        PutBytes(out, &m.In<float>(object), 4);
        break;
      case MemberKind::String: {
        const Text& text = m.In<Text>(object);
        if (!text) {
          Put8(out, 0x0A);
          break;
        }
        if (!PutString(*text, m, cls)) return false;
        break;
      }
      case MemberKind::NullableDateTime: {
        const OptionalDateTime& time = m.In<OptionalDateTime>(object);
        if (!time) {
          Put8(out, 0x0A);
          break;
        }
        if (time->Ticks() < 0 || time->Ticks() > engine::DateTime::MaxTicks) {
          return Fail("member " + m.name + " of " + cls.name + " holds a DateTime out of range");
        }
        Put8(out, 0x08);
        Put8(out, 13);
        const uint64_t raw = EncodeDateTime(*time);
        PutBytes(out, &raw, 8);
        break;
      }
      case MemberKind::SingleArray: {
        const FloatArray& array = m.In<FloatArray>(object);
        if (!array) {
          Put8(out, 0x0A);
          break;
        }
        Put8(out, 0x09);
        Put32(out, next_);
        lastId_ = next_;
        queue_.push_back({Pending::SingleArray, nullptr, &*array, next_++});
        break;
      }
      case MemberKind::Object: {
        const void* child = m.type->ops.refGet(m.address(const_cast<void*>(object)));
        if (!child) {
          Put8(out, 0x0A);
          break;
        }
        Put8(out, 0x09);
        Put32(out, next_);
        lastId_ = next_;
        queue_.push_back({Pending::Object, m.type, child, next_++});
        break;
      }
      case MemberKind::List:
      case MemberKind::StructArray: {
        const void* slot = m.address(const_cast<void*>(object));
        const bool present =
            m.kind == MemberKind::List ? m.type->ops.listPresent(slot) : m.type->ops.arrayPresent(slot);
        if (!present) {
          Put8(out, 0x0A);
          break;
        }
        Put8(out, 0x09);
        Put32(out, next_);
        lastId_ = next_;
        queue_.push_back(
            {m.kind == MemberKind::List ? Pending::List : Pending::StructArray, m.type, slot, next_++});
        break;
      }
    }
  }
  return true;
}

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
  int64_t nulls = 0;
  for (size_t i = 0; i < size; ++i) {
    const void* item = ops.listAt(slot, i);
    if (!item) {
      ++nulls;
      continue;
    }
    PutNulls(out, nulls);
    nulls = 0;
    Put8(out, 0x09);
    Put32(out, next_);
    lastId_ = next_;
    queue_.push_back({Pending::Object, &element, item, next_++});
  }
  PutNulls(out, nulls + (capacity - static_cast<int64_t>(size)));
}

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
  for (size_t i = 0; i < size; ++i) {
    // Struct elements are numbered with negative ids from the same counter.
    if (!Record(element, ops.arrayAt(slot, i), -(next_++))) return false;
  }
  return true;
}

}  // namespace engine::nrbf
