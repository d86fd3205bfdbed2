#include <PRCRM_DriverTable.hxx>

#include <PRCRM_DriverDecorators.hxx>
#include <PRCRM_EntityDriver.hxx>
#include <PRCRM_SchemaBuilder.hxx>
#include <PRCSchema_UserData.hxx>

namespace quarn::internal {

const std::uint32_t PRCRM_UserDataCodes[26] = {301, 306, 303, 305, 304, 312, 320, 311, 310, 203, 204, 504, 506,
                                               505, 503, 502, 501, 232, 240, 233, 234, 235, 236, 237, 238, 239};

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
  DriverPtr driver = std::move(it->second);
  myDrivers.erase(it);
  return driver;
}

void PRCRM_DriverTable::ApplySchema(std::uint32_t code, const Base_Vector<std::uint32_t>& tokens,
                                    Base_Vector<std::uint32_t>& registers)
{
  // The code's driver leaves the table first, so that a nested-entity token naming the code itself
  // registers a void driver, which then stays.
  DriverPtr original = TakeDriver(code);
  const bool hadDriver = original != nullptr;
  // The layers are built around a stand-in and the driver goes to the bottom once they all stand:
  // a schema refused half-way leaves the code with the driver it had.
  DriverPtr chain;
  try {
    chain = PRCRM_BuildSchemaLayers(*this, registers, Base_MakeUnique<PRCRM_BodyDriver>(), tokens);
  } catch (...) {
    if (hadDriver) {
      TakeDriver(code);
      InsertDriver(code, std::move(original));
    }
    throw;
  }
  if (!original) {
    original = Base_MakeUnique<PRCRM_EntityDriver<PRCSchema_VoidEntity>>();
  }
  if (auto* layers = dynamic_cast<PRCRM_DriverDecorator*>(chain.get())) {
    layers->ReplaceBottom(std::move(original));
  } else {
    chain = std::move(original); // tokens that build nothing
  }
  InsertDriver(code, std::move(chain));
}

void PRCRM_DriverTable::AddUserDataTails()
{
  for (const std::uint32_t code : PRCRM_UserDataCodes) {
    DriverPtr driver = TakeDriver(code);
    if (!driver) {
      driver = Base_MakeUnique<PRCRM_EntityDriver<PRCSchema_VoidEntity>>();
    }
    InsertDriver(code, Base_MakeUnique<PRCRM_SchemaDriverDecorator>(std::move(driver), PRCSchema_UserData::TypeCode));
  }
}

} // namespace quarn::internal
