/*
 * Numbers objects as they are constructed, from an atomic counter starting at 1.
 */
#include "platform/object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<int> nextInstanceId{1};
}

Object::Object() : instanceId_(nextInstanceId.fetch_add(1)), life_(std::make_shared<int>(0)) {}
Object::~Object() = default;

}  // namespace engine
