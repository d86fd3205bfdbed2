#pragma once
// The factory the PRC plug-in hands the host: PRC readers sharing one parameters object, recognition of
// ".prc" files, parameters saved and loaded as binary archives; nothing for writing.

#include <Base_Macros.hxx>
#include <Base_ReaderExportedFactory.hxx>
#include <PRCBase_FileFormatRecognizer.hxx>
#include <PRC_Reader.hxx>
#include <PRC_ReaderParameters.hxx>
#include <PRC_ReaderParametersImpl.hxx>

namespace quarn::internal {

class QUARN_EXPORT PRCExport_ConverterExportedFactory
    : public Base_ReaderExportedFactory<PRC_Reader, PRC_ReaderParameters, PRC_ReaderParametersImpl,
                                        PRCBase_FileFormatRecognizer>
{
public:
  PRCExport_ConverterExportedFactory();
  ~PRCExport_ConverterExportedFactory() override;
};

} // namespace quarn::internal

// The plug-in's entry point: a new factory on the host heap, which the host owns and destroys through
// its virtual destructor (Base_Delete). Raises std::bad_alloc when no memory can be had.
extern "C" QUARN_EXPORT quarn::Base_ConverterExportedFactory* CreateConverterFactory();
