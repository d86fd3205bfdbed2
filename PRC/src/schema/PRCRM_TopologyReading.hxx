#pragma once
// Topology, surface and curve pointers: numbering of stored entities, references to them, and the bound that keeps
// references from building structures deeper than the reading contract lets fresh reads go.

#include <PRCRM_BitView.hxx>
#include <PRCRM_ParserContext.hxx>
#include <PRCSchema_BaseEntity.hxx>

#include <cstdint>

namespace quarn::internal {

// The target of a pointer that is not already stored, after its non-zero type code: the entity of
// that code. It takes the next number of `counter` before it is read and is entered in `table`
// under it once its reading has completed (only entities that can be shared are entered).
PRCSchema_Handle PRCRM_ReadNewStored(PRCRM_BitView& view, std::uint32_t code, PRCRM_ParserContext& context,
                                     PRCRM_StoredTable& table, std::uint32_t& counter);

// The target of a pointer to an already stored number: the table's entity, or null when nothing
// complete was stored under it (the table is not changed).
PRCSchema_Handle PRCRM_ReferStored(PRCRM_ParserContext& context, const PRCRM_StoredTable& table, std::uint32_t number);

// A topology pointer that is not already stored: a type code, 0 meaning no entity (null, no
// number), then the entity numbered in the topology table.
PRCSchema_Handle PRCRM_ReadNewTopology(PRCRM_BitView& view, PRCRM_ParserContext& context);

PRCSchema_Handle PRCRM_ReferStoredTopology(PRCRM_ParserContext& context, std::uint32_t number);

// Every topological context numbers its topology, surfaces and curves afresh from 1.
void PRCRM_RestartStoredNumbering(PRCRM_ParserContext& context);

} // namespace quarn::internal
