#pragma once
// Strict UTF-8 checks: a save file's strings must decode to exactly the text .NET holds.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine::nrbf {

// True when `bytes` is well-formed UTF-8: no overlong forms, no surrogates, nothing past
// U+10FFFF. On failure `bad` is the offset of the first byte that is wrong.
bool IsValidUtf8(std::string_view bytes, size_t* bad = nullptr);

}  // namespace engine::nrbf
