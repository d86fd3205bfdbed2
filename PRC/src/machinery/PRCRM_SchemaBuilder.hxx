#pragma once
// Turns the tokens of one schema entry into layers of decorators around a driver.

#include <Base_Memory.hxx>
#include <PRCRM_BaseDriver.hxx>

#include <cstdint>

namespace quarn::internal {

class PRCRM_DriverTable;

// Loops, conditionals and version blocks nested deeper than this inside one schema entry are refused
// when the schema is applied: real schemas nest a few levels, and building recurses per level.
constexpr std::uint32_t PRCRM_MaxSchemaBodyDepth = 64;

// Value tokens naming a register index at or above this are refused when the schema is applied: they
// would grow the registers to that size, and real schemas use a handful of registers.
constexpr std::uint32_t PRCRM_MaxSchemaRegisters = 1u << 16;

// Wraps `driver` in the layers that `tokens` describe, the first token's layer innermost, and returns
// the outermost. Nested-entity tokens may register void drivers in `table`; value tokens grow and set
// `registers`. Throws PRCBase_Exception past the limits above.
Base_UniquePtr<PRCRM_BaseDriver> PRCRM_BuildSchemaLayers(PRCRM_DriverTable& table,
                                                         Base_Vector<std::uint32_t>& registers,
                                                         Base_UniquePtr<PRCRM_BaseDriver> driver,
                                                         const Base_Vector<std::uint32_t>& tokens);

} // namespace quarn::internal
