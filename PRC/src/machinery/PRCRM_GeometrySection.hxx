#pragma once
// Reading of a file structure's geometry section that keeps what was read before a failure.

#include <PRCRM_BitView.hxx>
#include <PRCRM_ParserContext.hxx>
#include <PRCSchema_BaseEntity.hxx>

#include <cstdint>
#include <string>

namespace quarn::internal {

// Where the reading of a geometry section stopped short of its end.
struct PRCRM_GeometryStop {
  bool stopped = false;
  std::uint32_t entity_code = 0; // type code of the body or entity being read, 0 when unknown
  std::uint64_t bit_offset = 0;  // in the inflated section
  std::string reason;
  bool unsupported = false;   // a kind of data this reader does not read, not a fault of the file
  bool memory_budget = false; // the memory budget stopped it
};

// Reads the section entity (306) into `target`, contexts and bodies one at a time. A failure ends
// the reading: every context and every body read completely before it stays, the body being read
// and everything after it are dropped, and `stop` says where and why. A compressed body (156 or
// 155) with no driver stops the reading the same way, and so does the memory budget. Never throws
// PRCBase_Exception nor Base_MemoryBudgetExceeded; `target` is null only when not even the section
// head could be read.
void PRCRM_ReadGeometrySection(PRCRM_BitView& view, PRCRM_ParserContext& context, PRCSchema_Handle& target,
                               PRCRM_GeometryStop& stop);

} // namespace quarn::internal
