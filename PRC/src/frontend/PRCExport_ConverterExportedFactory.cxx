/*
 * Defines the factory's constructor and destructor, and the C-linkage function the host calls to
 * get a factory through its base class.
 */
#include <PRCExport_ConverterExportedFactory.hxx>

namespace quarn::internal {

PRCExport_ConverterExportedFactory::PRCExport_ConverterExportedFactory() = default;
PRCExport_ConverterExportedFactory::~PRCExport_ConverterExportedFactory() = default;

} // namespace quarn::internal

extern "C" quarn::Base_ConverterExportedFactory* CreateConverterFactory()
{
  return quarn::Base_New<quarn::internal::PRCExport_ConverterExportedFactory>();
}
