#pragma once
// Reads an MS-NRBF stream (what .NET's BinaryFormatter writes) into instances of described
// classes. Bound to a schema: only the schema's classes, List<T> of them, arrays of them,
// float[], string and DateTime? are accepted, by name; anything else is refused.
//
// A save file is untrusted input, so the reader never recurses on the input's nesting, never
// allocates from a claimed length the remaining bytes cannot hold, refuses cycles and
// references to unknown ids, bounds the input size and the work that shared references can
// multiply, and refuses bytes after the end record. A refused stream yields an Error that
// says what and at which offset.
//
// Two routes, one result: a single pass that builds the objects as it reads, for the layout
// BinaryFormatter writes (each object referred to once, before it comes), and a general reader
// that first indexes every record and then builds the objects, for everything else: shared
// objects, other record orders, and every stream that is refused (it alone reports errors).
//
// A Reader keeps its scratch tables between calls; keep one around for repeated reads.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/nrbf/error.h"
#include "platform/nrbf/schema.h"

namespace engine::nrbf {

struct ReadLimits {
  size_t maxInputBytes = size_t{4} << 20;
  // Objects, list slots, array elements and string bytes that a stream may expand to. Shared
  // references are copied (each owner gets its own object), so a small stream could otherwise
  // ask for an exponential amount of memory. Grows with the input: see Reader::Read.
  size_t minWorkBudget = size_t{1} << 20;
  size_t workPerInputByte = 4;
  // Objects nested in objects. Records nest a few levels; a chain far deeper is an attack
  // (and would be torn down recursively by the owners' destructors).
  int maxDepth = 64;
  // Try the one-pass reader first (off: tests compare the two readers).
  bool direct = true;
};

class Reader {
 public:
  explicit Reader(const Schema& schema, ReadLimits limits = {});

  // Reads one stream. With `expected`, the root must be of that class (Error::wrongClass
  // tells this case apart). On failure `out` is left empty.
  bool Read(std::span<const uint8_t> bytes, AnyObject& out, Error& error,
            const ClassInfo* expected = nullptr);

  // Whether the last successful read took the one-pass route.
  bool lastReadDirect() const { return lastDirect_; }

  template <class T>
  std::unique_ptr<T> ReadAs(std::span<const uint8_t> bytes, const Class<T>& type, Error& error) {
    AnyObject any;
    if (!Read(bytes, any, error, &type)) return nullptr;
    return any.Release<T>();
  }

 private:
  enum class Shape : uint8_t { Record, List, ClassArray, StructArray, SingleArray, String };
  enum class Tag : uint8_t { Null, Int32, Boolean, Single, DateTime, Ref, String, NullRun, Element };

  struct Obj {
    Shape shape = Shape::Record;
    bool busy = false;  // being materialized: a reference back to it is a cycle
    int32_t id = 0;
    uint32_t offset = 0;
    // Record, List, ClassArray: the first of `count` values. StructArray: the first of `count`
    // element objects. String, SingleArray: where the bytes start in the input.
    uint32_t first = 0;
    uint32_t count = 0;
    int32_t length = 0;  // array length; string byte count
    // StructArray: its last element so far. A struct element: the next element of its array.
    uint32_t link = 0;
    const ClassInfo* cls = nullptr;
  };

  struct Val {
    Tag tag = Tag::Null;
    uint32_t offset = 0;
    union {
      int32_t i;
      float f;
      uint64_t raw = 0;
      uint32_t obj;
      int32_t ref;
      uint32_t run;
    };
  };

  // Object ids to objects. Slots carry the read they belong to, so a new read starts with an
  // empty map without clearing it, and the table keeps its size from one read to the next.
  class IdMap {
   public:
    // Ids from 1 to `dense` - 1 (what BinaryFormatter hands out) go straight to a table.
    void Reset(size_t dense);
    bool Insert(int32_t id, uint32_t index) {  // false when the id is taken
      if (id > 0 && static_cast<size_t>(id) < denseLimit_) {
        Slot& slot = dense_[static_cast<size_t>(id)];
        if (slot.generation == generation_) return false;
        slot = Slot{generation_, id, index};
        return true;
      }
      return InsertSparse(id, index);
    }
    const uint32_t* Find(int32_t id) const {
      if (id > 0 && static_cast<size_t>(id) < denseLimit_) {
        const Slot& slot = dense_[static_cast<size_t>(id)];
        return slot.generation == generation_ ? &slot.index : nullptr;
      }
      return FindSparse(id);
    }

   private:
    bool InsertSparse(int32_t id, uint32_t index);
    const uint32_t* FindSparse(int32_t id) const;
    struct Slot {
      uint32_t generation = 0;
      int32_t id = 0;
      uint32_t index = 0;
    };
    void Grow();
    std::vector<Slot> dense_;
    size_t denseLimit_ = 0;
    std::vector<Slot> slots_;
    size_t used_ = 0;
    unsigned shift_ = 0;
    uint32_t generation_ = 0;
  };

  struct Frame {
    uint32_t obj;
    uint32_t next;
    uint32_t total;
    uint32_t first;  // the object's first value
    Shape shape;
    const ClassInfo* cls;
  };

  class Cursor;
  // One pass that builds the objects as it reads, for streams laid out as BinaryFormatter
  // lays them out (every object referred to once, before it appears). Anything else, a fault
  // included, makes it give up, and the general reader below reads the stream again.
  bool ReadDirect(std::span<const uint8_t> bytes, const ClassInfo* expected, AnyObject& out);
  bool Parse(Cursor& in, Error& error);
  bool Metadata(Cursor& in, uint8_t type, size_t at, Shape& shape, const ClassInfo*& cls);
  bool LibraryKnown(int32_t id) const;
  bool Materialize(const ClassInfo* expected, AnyObject& out, Error& error);

  const Schema& schema_;
  ReadLimits limits_;
  std::vector<Obj> objs_;
  std::vector<Val> vals_;
  std::vector<Frame> frames_;
  struct Task {
    uint32_t obj;
    void* target;  // null: the object is done, clear its mark
    int depth;
  };
  std::vector<Task> tasks_;
  // Class metadata already checked against the schema, byte for byte as it appeared: a later
  // stream that repeats it (every stream of the same record class does) needs no new check.
  struct KnownMetadata {
    uint8_t recordType;
    Shape shape;
    const ClassInfo* cls;
    uint64_t nameTail;  // the name's last eight bytes (fewer: zero-padded), compared first
    size_t nameSize;
    // The name, then member count, names, types, type infos, library id.
    std::string text;
    std::vector<int32_t> libraries;  // library ids the metadata names
  };
  std::vector<KnownMetadata> known_;
  // The metadata checked before that these bytes repeat (`name`, then the `left` bytes that
  // follow it in the input), if its libraries are declared in this stream too.
  const KnownMetadata* FindKnown(uint8_t recordType, std::string_view name, size_t left) const;

  // The direct pass's tables: the objects it expects, in the order their records must come
  // (the elements of a list that follow one another with consecutive ids share one entry);
  // the strings met so far, by id, with where their bytes are in the input; the class layouts
  // seen, by the id of the record that carried them.
  class Direct;
  enum class Wait : uint8_t { Object, List, ListItems, ListRun, StructArray, SingleArray };
  struct Expected {
    int32_t id;  // ListRun: the id of its first element (the others follow it)
    Wait what;
    int depth;
    const ClassInfo* cls;
    void* slot;  // Object: the new object; otherwise the member that holds the list or array
    // ListItems: the list's size and change count. ListRun: where its first element is in
    // `elements_`, and how many elements the run has.
    int32_t size;
    int32_t version;
  };
  std::vector<Expected> expected_;
  std::vector<void*> elements_;  // list elements, made when their list's array was read
  struct StringAt {
    int32_t id;
    uint32_t first;
    uint32_t length;
  };
  std::vector<StringAt> strings_;  // in the order of their ids, which only grow
  std::vector<std::pair<int32_t, std::pair<Shape, const ClassInfo*>>> layouts_;
  // The starts of streams read lately, most recent first: the bytes up to the root's members
  // (header, libraries, the root's class metadata), which every stream of the same record
  // class repeats, and what the pass knew after them. `key`: eight bytes at `keyAt`, the end of
  // the class name, compared first.
  struct KnownStart {
    std::string bytes;
    size_t keyAt = 0;
    uint64_t key = 0;
    int32_t rootId = 0;
    const ClassInfo* cls = nullptr;
    std::vector<int32_t> libraries;
  };
  static constexpr size_t kKnownStarts = 32;  // as many as there are record classes
  std::vector<KnownStart> starts_;
  std::vector<int32_t> libraries_;
  IdMap ids_;
  int32_t rootId_ = 0;
  size_t inputSize_ = 0;
  const uint8_t* input_ = nullptr;
  bool lastDirect_ = false;
};

}  // namespace engine::nrbf
