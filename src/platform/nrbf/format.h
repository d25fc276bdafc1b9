#pragma once
// Fixed pieces of the MS-NRBF format as BinaryFormatter writes them.
#include <cstdint>
#include <string_view>

#include "platform/time.h"

namespace engine::nrbf {

inline constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";
inline constexpr std::string_view kDateTimeName = "System.DateTime";
inline constexpr std::string_view kNullableDateTimeName =
    "System.Nullable`1[[System.DateTime, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";

// A DateTime is 8 bytes: ticks in the low 62 bits, the kind in the top two (0 unspecified,
// 1 UTC, 2 local, 3 local inside an ambiguous daylight-saving hour, which .NET reports as local).
inline constexpr uint64_t kTicksMask = 0x3FFFFFFFFFFFFFFFull;

inline engine::DateTime DecodeDateTime(uint64_t raw) {
  const auto kind = static_cast<unsigned>(raw >> 62);
  const engine::DateTimeKind k = kind == 0   ? engine::DateTimeKind::Unspecified
                                 : kind == 1 ? engine::DateTimeKind::Utc
                                             : engine::DateTimeKind::Local;
  return engine::DateTime(static_cast<int64_t>(raw & kTicksMask), k);
}

inline uint64_t EncodeDateTime(const engine::DateTime& time) {
  return (static_cast<uint64_t>(time.Ticks()) & kTicksMask) | (static_cast<uint64_t>(time.Kind()) << 62);
}

}  // namespace engine::nrbf
