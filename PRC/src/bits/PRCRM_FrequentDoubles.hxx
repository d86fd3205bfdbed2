#pragma once

#include <cstdint>

namespace quarn::internal {

struct PRCRM_FrequentDouble {
  std::uint32_t kind;        // 0 exact value, 1 exact value then sign bit, 2 exponent then sign and mantissa
  std::uint32_t code_length; // 2 to 22 bits
  std::uint32_t code;        // the code's bits, first bit most significant
  std::uint64_t value;       // IEEE 754 pattern (kind 2: only the exponent field set)
};

constexpr int PRCRM_FrequentDoubleCount = 2077;
extern const PRCRM_FrequentDouble PRCRM_FrequentDoubles[PRCRM_FrequentDoubleCount];

} // namespace quarn::internal
