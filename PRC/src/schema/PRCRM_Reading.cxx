/*
 * Creates entities through the context's driver table and pastes their fields from the bit view.
 * Drivers can call back in for nested entities, so depth and the first failure are kept in the
 * shared context.
 */
#include <PRCRM_Reading.hxx>

#include <PRCBase_Exception.hxx>

#include <string>

namespace quarn::internal {

namespace {

struct NestingGuard {
  explicit NestingGuard(PRCRM_ParserContext& c) : context(c)
  {
    if (++context.nesting_depth > PRCRM_MaxNestingDepth) {
      // A throwing constructor means the destructor never runs, so the count is undone here.
      --context.nesting_depth;
      throw PRCBase_Exception("PRC bit stream: entities nested deeper than " + std::to_string(PRCRM_MaxNestingDepth) +
                              " levels");
    }
  }
  ~NestingGuard() { --context.nesting_depth; }
  PRCRM_ParserContext& context;
};

} // namespace

PRCSchema_Handle PRCRM_ReadEntity(PRCRM_BitView& view, std::uint32_t code, PRCRM_ParserContext& context)
{
  const PRCRM_BaseDriver* driver = context.driver_table.FindDriver(code);
  if (!driver) {
    if (!context.failure_recorded) {
      context.failure_recorded = true;
      context.failed_entity_code = code;
    }
    throw PRCBase_Exception("Failed to read the entity");
  }
  NestingGuard guard(context);
  PRCSchema_Handle entity;
  driver->Create(entity);
  try {
    driver->Paste(view, entity, context);
  } catch (...) {
    // The innermost failing read gets here first; outer reads see the flag set and rethrow without
    // overwriting its code.
    if (!context.failure_recorded) {
      context.failure_recorded = true;
      context.failed_entity_code = code;
    }
    throw;
  }
  return entity;
}

void PRCRM_ReadEmbeddedArray(PRCRM_BitView& view, std::uint32_t code, PRCRM_ParserContext& context,
                             PRCSchema_HandleList& list, std::uint64_t minBitsEach)
{
  // The count is checked before the reserve, so a huge false count allocates nothing. If an item
  // throws, those already appended stay in the list.
  const std::uint32_t count = PRCRM_ReadCount(view, minBitsEach);
  list.reserve(list.size() + count);
  for (std::uint32_t i = 0; i < count; ++i) {
    list.push_back(PRCRM_ReadEntity(view, code, context));
  }
}

void PRCRM_ReadTypedArray(PRCRM_BitView& view, PRCRM_ParserContext& context, PRCSchema_HandleList& list)
{
  // Assumes only one bit per item, the default minimum.
  const std::uint32_t count = PRCRM_ReadCount(view);
  list.reserve(list.size() + count);
  for (std::uint32_t i = 0; i < count; ++i) {
    list.push_back(PRCRM_ReadTyped(view, context));
  }
}

} // namespace quarn::internal
