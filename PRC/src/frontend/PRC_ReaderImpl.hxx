#pragma once
// Private object of PRC_Reader: reads a PRC file into a PRCBase_Model and keeps it for the transfer.

#include <Base_Reader_Private.hxx>
#include <PRCBase_Model.hxx>
#include <PRCExport_ReaderConformance.hxx>
#include <PRC_ReaderParameters.hxx>

#include <boost/iostreams/device/mapped_file.hpp>

#include <memory>

namespace quarn::internal {

class PRC_ReaderImpl : public Base_Reader_Private, public PRCExport_ReaderConformance
{
public:
  PRC_ReaderImpl();
  ~PRC_ReaderImpl() override;

  using Base_Reader_Private::ReadFile;
  // True when the file was read. A file without the PRC signature, or a cancelled read, gives false
  // and no model; a file that cannot be mapped or parsed is logged at level 4, gives false and
  // leaves the model read before in place. Other errors raise their exceptions.
  bool ReadFile(const Base_UTF16String& fileName) override;

  float ReadPhaseWeight() const override;
  Base_Vector<std::uint32_t> FormatIdentifiers() const override;

  using Base_Reader_Private::Transfer;
  // Converts the held model into `model` (PRCModelG_Transfer); false when no model is held.
  bool Transfer(ModelData_Model& model) override;

  PRC_ReaderParameters& Parameters() noexcept { return myParameters; }
  const PRC_ReaderParameters& Parameters() const noexcept { return myParameters; }
  // What the last successful ReadFile read; null before it and after a cancelled read.
  const std::shared_ptr<PRCBase_Model>& Model() const noexcept { return myModel; }

private:
  // One parse of the mapped file on `threads`. With `metBudget`, a parse that meets the memory budget
  // sets it and changes nothing else: no model, no failure recorded, nothing logged.
  bool Parse(const boost::iostreams::mapped_file_source& file, const Base_UTF16String& fileName, unsigned threads,
             bool* metBudget);

  PRC_ReaderParameters myParameters;
  std::shared_ptr<PRCBase_Model> myModel;
  Base_UTF16String myFileName; // of the last ReadFile, named in messages of the transfer
};

} // namespace quarn::internal
