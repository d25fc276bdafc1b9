#pragma once
// Per-object scheduling of named methods: once after a delay or repeatedly at an interval,
// on the game clock. A call waits while its object is inactive and is dropped once the
// component is destroyed.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/object.h"

namespace engine {

class Component;

class Scheduler {
 public:
  void Schedule(Component* owner, std::string method, std::function<void()> fn, double dueTime,
                double interval);
  void Cancel(const Component* owner);
  void Cancel(const Component* owner, const std::string& method);
  bool IsScheduled(const Component* owner, const std::string& method) const;
  bool IsScheduled(const Component* owner) const;
  // The repeating calls of `method` the owner has waiting: more than one is a poll that stacks.
  int CountRepeating(const Component* owner, const std::string& method) const;
  // Runs every call that is due at `now`; calls scheduled while running wait for the next pass.
  void Run(double now);
  size_t Count() const { return entries_.size(); }

 private:
  struct Entry {
    uint64_t id;
    Component* owner;
    std::weak_ptr<const void> life;
    std::string method;
    std::function<void()> fn;
    double due;
    double interval;  // < 0: once
    bool cancelled = false;
  };
  std::vector<Entry> entries_;
  std::vector<std::pair<double, uint64_t>> dueScratch_;  // a pass's due list, kept between passes
  uint64_t nextId_ = 0;
  int running_ = 0;
};

}  // namespace engine
