/*
 * Owns one driver per entity code, filled by RegisterDrivers on construction. Insertion never
 * replaces a driver, so exchanging one means calling TakeDriver before InsertDriver.
 */
#include <PRCRM_DriverTable.hxx>

#include <PRCRM_EntityDriver.hxx>

namespace quarn::internal {

const std::uint32_t PRCRM_UserDataCodes[26] = {301, 306, 303, 305, 304, 312, 320, 311, 310, 203, 204, 504, 506, 505,
                                               503, 502, 501, 232, 240, 233, 234, 235, 236, 237, 238, 239};

PRCRM_DriverTable::PRCRM_DriverTable()
{
  RegisterDrivers();
}

PRCRM_DriverTable::~PRCRM_DriverTable() = default;

void PRCRM_DriverTable::EnsureDriver(std::uint32_t code)
{
  if (!FindDriver(code)) {
    InsertDriver(code, Base_MakeUnique<PRCRM_EntityDriver<PRCSchema_VoidEntity>>());
  }
}

// False when the code is already registered: the existing driver stays and the one passed in is
// destroyed.
bool PRCRM_DriverTable::InsertDriver(std::uint32_t code, DriverPtr driver)
{
  return myDrivers.emplace(code, std::move(driver)).second;
}

PRCRM_DriverTable::DriverPtr PRCRM_DriverTable::TakeDriver(std::uint32_t code)
{
  const auto it = myDrivers.find(code);
  if (it == myDrivers.end()) {
    return nullptr;
  }
  // Ownership moves out first, because erase destroys the entry.
  DriverPtr driver = std::move(it->second);
  myDrivers.erase(it);
  return driver;
}

} // namespace quarn::internal
