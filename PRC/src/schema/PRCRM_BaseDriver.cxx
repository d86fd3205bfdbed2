/*
 * Supplies the virtual destructor for destroying drivers through base pointers.
 */
#include <PRCRM_BaseDriver.hxx>

namespace quarn::internal {

PRCRM_BaseDriver::~PRCRM_BaseDriver() = default;

} // namespace quarn::internal
