#pragma once
// Topology pointers: numbering of stored entities, references to them, and the bound that keeps
// references from building structures deeper than the reading contract lets fresh reads go.

#include <Base_Macros.hxx>
#include <PRCRM_BitView.hxx>
#include <PRCRM_ParserContext.hxx>
#include <PRCSchema_BaseEntity.hxx>

#include <cstdint>

namespace quarn::internal {

// The target of a pointer that is not already stored: a typed entity. Once its reading has
// completed, it takes the next `topology_counter` value; only topology entities are entered in
// `topology_table` under it (anything else keeps its number but cannot be referred to).
QUARN_EXPORT PRCSchema_Handle PRCRM_ReadNewTopology(PRCRM_BitView& view, PRCRM_ParserContext& context);

// The target of a pointer to an already stored number: the table's entity, or null when nothing
// was stored under it (the table is not changed).
QUARN_EXPORT PRCSchema_Handle PRCRM_ReferStoredTopology(PRCRM_ParserContext& context, std::uint32_t number);

} // namespace quarn::internal
