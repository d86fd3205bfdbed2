#include <PRCRM_DriverTable.hxx>

namespace quarn::internal {

// Placeholder until the schema decorators land.
void PRCRM_DriverTable::ApplySchema(std::uint32_t, const Base_Vector<std::uint32_t>&, Base_Vector<std::uint32_t>&) {}

void PRCRM_DriverTable::AddUserDataTails() {}

} // namespace quarn::internal
