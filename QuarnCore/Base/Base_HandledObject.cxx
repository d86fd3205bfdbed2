/*
 * Frees a counted object through Base_Delete when its count runs out.
 */
#include <Base_HandledObject.hxx>

namespace quarn {

Base_HandledObject::~Base_HandledObject() = default;

void Base_HandledObject::Delete()
{
  Base_Delete(this);
}

} // namespace quarn
