/*
 * Supplies the virtual destructor for destroying visitors through base pointers.
 */
#include <PRCBase_EntityVisitor.hxx>

namespace quarn::internal {

PRCBase_EntityVisitor::~PRCBase_EntityVisitor() = default;

} // namespace quarn::internal
