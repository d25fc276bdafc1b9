#pragma once
// A .NET List<T> of class objects as a save file holds it: the list itself may be null, every
// element may be null, and the backing array's capacity and the change counter behave as .NET's
// do. Keeping those two numbers lets a record written by us carry the very bytes .NET would
// write after the same sequence of Add and Remove calls.
//
// Elements are owned and have stable addresses: owners keep pointers to them across saves.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace engine::nrbf {

template <class T>
class List {
 public:
  using Items = std::vector<std::unique_ptr<T>>;

  List() = default;  // null, like a list field nobody has set
  List(List&&) noexcept = default;
  List& operator=(List&&) noexcept = default;

  // `new List<T>()`: present, empty, no capacity yet.
  static List Empty() {
    List list;
    list.present_ = true;
    return list;
  }

  bool IsNull() const { return !present_; }
  explicit operator bool() const { return present_; }
  void SetNull() {
    present_ = false;
    items_.clear();
    capacity_ = 0;
    version_ = 0;
  }
  // Makes a null list present and empty; a present list is left alone.
  void EnsurePresent() { present_ = true; }

  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  T* operator[](size_t index) const { return items_[index].get(); }
  typename Items::const_iterator begin() const { return items_.begin(); }
  typename Items::const_iterator end() const { return items_.end(); }
  const Items& items() const { return items_; }

  // List.Add: grows the backing array 0 -> 4 -> 8 -> ... and counts a change.
  T* Add(std::unique_ptr<T> item) {
    present_ = true;
    if (items_.size() == static_cast<size_t>(capacity_)) {
      capacity_ = capacity_ == 0 ? 4 : capacity_ * 2;
    }
    items_.push_back(std::move(item));
    ++version_;
    return items_.back().get();
  }
  template <class... Args>
  T* Emplace(Args&&... args) {
    return Add(std::make_unique<T>(std::forward<Args>(args)...));
  }

  // List.Remove: the first element that is this very object; false when it is not there.
  bool Remove(const T* item) {
    auto it = std::find_if(items_.begin(), items_.end(),
                           [item](const std::unique_ptr<T>& p) { return p.get() == item; });
    if (it == items_.end()) return false;
    items_.erase(it);
    ++version_;
    return true;
  }
  // Takes the element out without destroying it (to append it again, say).
  std::unique_ptr<T> Release(const T* item) {
    auto it = std::find_if(items_.begin(), items_.end(),
                           [item](const std::unique_ptr<T>& p) { return p.get() == item; });
    if (it == items_.end()) return nullptr;
    std::unique_ptr<T> out = std::move(*it);
    items_.erase(it);
    ++version_;
    return out;
  }
  void Clear() {
    present_ = true;
    items_.clear();
    ++version_;
  }

  // The backing array's length and the change counter, as a save file records them.
  int32_t capacity() const { return std::max<int32_t>(capacity_, static_cast<int32_t>(items_.size())); }
  int32_t version() const { return version_; }

  // For the reader: a present list with the layout a file gave, elements appended after.
  void Restore(int32_t capacity, int32_t version, size_t count) {
    present_ = true;
    items_.clear();
    items_.reserve(count);
    capacity_ = capacity;
    version_ = version;
  }
  T* AppendRestored(std::unique_ptr<T> item) {
    items_.push_back(std::move(item));
    return items_.back().get();
  }

 private:
  bool present_ = false;
  Items items_;
  int32_t capacity_ = 0;
  int32_t version_ = 0;
};

}  // namespace engine::nrbf
