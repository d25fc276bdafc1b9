#pragma once
// Writes instances of described classes as the MS-NRBF stream BinaryFormatter writes for the
// same object graph: header, one library record, class records with their member types the
// first time a class appears and class-with-id after, strings as objects (a repeated value as
// a reference to its first instance, as .NET does for one string instance), referenced objects
// after their owner in the order they were met, struct arrays inline, null runs, end record.
// Object ids follow BinaryFormatter's counter, so .NET reads our file and writes it back to the
// very same bytes.
//
// A Writer keeps its scratch tables between calls; keep one around for repeated writes.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/nrbf/error.h"
#include "platform/nrbf/schema.h"

namespace engine::nrbf {

class Writer {
 public:
  explicit Writer(const Schema& schema) : schema_(schema) {}

  // Replaces `out` with the stream for `object`. Fails (and names the member) only for values
  // .NET could not read back: a string that is not UTF-8, a DateTime outside its range.
  bool Write(const ClassInfo& type, const void* object, std::vector<uint8_t>& out, Error& error);

 public:
  class ByteSink;

 private:
  // ListElements: the present elements of a list, with consecutive ids from `id`.
  enum class Pending : uint8_t { Object, List, ListItems, ListElements, SingleArray, StructArray };
  struct Item {
    Pending what;
    const ClassInfo* cls;
    const void* ptr;
    int32_t id;
  };

  bool Record(const ClassInfo& cls, const void* object, int32_t id);
  bool Members(const ClassInfo& cls, const void* object);
  void ListRecord(const ClassInfo& element, const void* slot, int32_t id);
  void ListItems(const ClassInfo& element, const void* slot, int32_t id);
  bool ListElements(const ClassInfo& element, const void* slot, int32_t id);
  // A reference (0x09 and the next id) at `p`, the referred item queued under that id.
  void Refer(uint8_t* p, Item item);
  bool StructArrayRecord(const ClassInfo& element, const void* slot, int32_t id);
  int32_t* Metadata(const ClassInfo* cls, bool list);
  void PutListName(const ClassInfo& element);
  [[gnu::noinline, gnu::cold]] bool Fail(const Member& m, const ClassInfo& cls, const char* what);

  bool PutString(const std::string& text, const Member& m, const ClassInfo& cls);
  void GrowStrings();

  struct StringSlot {
    uint64_t hash = 0;
    const char* data = nullptr;
    uint32_t size = 0;
    int32_t id = 0;
    uint32_t generation = 0;  // taken in the write of that generation; free otherwise
  };

  const Schema& schema_;
  ByteSink* sink_ = nullptr;
  Error* error_ = nullptr;
  int32_t next_ = 0;
  std::vector<Item> queue_;
  std::vector<std::pair<std::pair<const ClassInfo*, bool>, int32_t>> metadata_;
  const ClassInfo* lastClass_ = nullptr;  // the class of the last record, and its metadata id
  int32_t lastClassMetadata_ = 0;
  // Strings already written, by value; valid while the object being written is.
  std::vector<StringSlot> strings_;
  size_t stringCount_ = 0;
  uint32_t generation_ = 0;
  // The object or string BinaryFormatter's id generator saw last: a reference to anything
  // else that already has an id moves its counter on by one.
  int32_t lastId_ = 0;
  struct CachedMetadata {
    const ClassInfo* cls;
    uint64_t variant;  // which DateTime? members had a value
    std::vector<uint8_t> bytes;
  };
  std::vector<CachedMetadata> cachedMetadata_;
};

}  // namespace engine::nrbf
