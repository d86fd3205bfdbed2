#pragma once
// The drivers of one file structure, keyed by type code; the table owns them.

#include <Base_Memory.hxx>
#include <PRCRM_BaseDriver.hxx>

#include <boost/unordered_map.hpp>

#include <cstdint>

namespace quarn::internal {

class QUARN_EXPORT PRCRM_DriverTable
{
public:
  using DriverPtr = Base_UniquePtr<PRCRM_BaseDriver>;

  // Filled by RegisterDrivers.
  PRCRM_DriverTable();
  ~PRCRM_DriverTable();
  PRCRM_DriverTable(const PRCRM_DriverTable&) = delete;
  PRCRM_DriverTable& operator=(const PRCRM_DriverTable&) = delete;

  // Clears the table and registers the plain driver of every entity class.
  void RegisterDrivers();
  const PRCRM_BaseDriver* FindDriver(std::uint32_t code) const
  {
    const auto it = myDrivers.find(code);
    return it == myDrivers.end() ? nullptr : it->second.get();
  }
  // A void driver for `code` unless it has a driver.
  void EnsureDriver(std::uint32_t code);
  // Wraps the code's driver in the decorators the schema tokens describe; `registers` are the
  // schema's value registers, which tokens may set while the chain is built.
  void ApplySchema(std::uint32_t code, const Base_Vector<std::uint32_t>& tokens, Base_Vector<std::uint32_t>& registers);
  // Makes every code of the user-data list read one user-data entity after its own fields.
  void AddUserDataTails();

  // Inserts unless `code` has a driver already; then `driver` is deleted and false returned.
  bool InsertDriver(std::uint32_t code, DriverPtr driver);
  // Removes the code's driver from the table and hands it over (null when there is none).
  DriverPtr TakeDriver(std::uint32_t code);
  void Clear() { myDrivers.clear(); }
  std::size_t Size() const { return myDrivers.size(); }

private:
  boost::unordered_map<std::uint32_t, DriverPtr> myDrivers;
};

// The type code that stored files give the filter (besides the standard's 312).
constexpr std::uint32_t PRCRM_FilterStoredTypeCode = 320;

// The codes whose entities end in a user-data block, in the order they are wrapped.
extern const std::uint32_t PRCRM_UserDataCodes[26];

} // namespace quarn::internal
