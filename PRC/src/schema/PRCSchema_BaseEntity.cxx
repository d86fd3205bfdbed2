/*
 * Defines the virtual destructor of the entity base out of line.
 */
#include <PRCSchema_BaseEntity.hxx>

namespace quarn::internal {

PRCSchema_BaseEntity::~PRCSchema_BaseEntity() = default;

} // namespace quarn::internal
