#pragma once
// What went wrong while reading or writing an MS-NRBF stream, and where.
#include <cstddef>
#include <string>

namespace engine::nrbf {

struct Error {
  std::string message;
  size_t offset = 0;
  bool wrongClass = false;  // the stream is sound but its root is not the class asked for

  std::string ToString() const { return message + " at offset " + std::to_string(offset); }
};

}  // namespace engine::nrbf
