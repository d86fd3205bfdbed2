/*
 * Fills the driver table from PRCSchema_Entities.def. The list is expanded twice: first into
 * compile-time checks that an entity's code equals its class's TypeCode, then in RegisterDrivers
 * into one Insert call per entity or alias.
 */
#include <PRCRM_DriverTable.hxx>

#include <PRCRM_EntityDriver.hxx>
#include <PRCSchema_EntityHeaders.hxx>

namespace quarn::internal {

namespace {

template <class T> void Insert(PRCRM_DriverTable& table, std::uint32_t code)
{
  table.InsertDriver(code, Base_MakeUnique<PRCRM_EntityDriver<T>>());
}

#define PRCSCHEMA_ENTITY(code, cls, family)                                                                            \
  static_assert(cls::TypeCode == (code), "PRCSchema_Entities.def gives " #cls " another code than its TypeCode");
#include <PRCSchema_Entities.def>
static_assert(PRCRM_FilterStoredTypeCode == 320);

} // namespace

void PRCRM_DriverTable::RegisterDrivers()
{
  // Emptied first, so a repeated call does not insert on top of earlier drivers.
  Clear();
#define PRCSCHEMA_ENTITY(code, cls, family) Insert<cls>(*this, code);
#define PRCSCHEMA_ENTITY_ALIAS(code, cls) Insert<cls>(*this, code);
#include <PRCSchema_Entities.def>
}

} // namespace quarn::internal
