#pragma once
// The record signatures of the ZIP format that our writer puts down and our directory parser looks for.

#include <cstdint>

namespace tarrowind::zip_format {

inline constexpr uint32_t LOCAL_HEADER_SIG = 0x04034b50;
inline constexpr uint32_t CENTRAL_HEADER_SIG = 0x02014b50;
inline constexpr uint32_t END_SIG = 0x06054b50;
inline constexpr uint32_t ZIP64_END_SIG = 0x06064b50;
inline constexpr uint32_t ZIP64_LOCATOR_SIG = 0x07064b50;

}  // namespace tarrowind::zip_format
