#pragma once
// Turns the bytes of a PRC file into a PRCBase_Model: header, file-structure descriptions, then
// each file structure's globals, tree and tessellation sections (and, when asked, its geometry
// section), then link resolution.

#include <Base_ByteView.hxx>
#include <Base_Memory.hxx>
#include <Base_Progress.hxx>
#include <PRCBase_Model.hxx>
#include <PRCRM_ParserContext.hxx>

#include <boost/iostreams/device/mapped_file.hpp>

#include <cstdint>
#include <memory>

namespace quarn::internal {

struct PRCRM_FileStructureDescription {
  std::uint32_t identifier[4] = {0, 0, 0, 0};
  std::uint32_t section_count = 0;
  Base_Vector<std::uint32_t> section_offsets;
};

// Reads a globals section's schema block and applies each entry to the context's driver table, in
// stream order (the user-data tails are added by the caller afterwards).
QUARN_EXPORT void PRCRM_ReadSchema(PRCRM_BitView& view, PRCRM_ParserContext& context);

class QUARN_EXPORT PRCRM_Parser
{
public:
  explicit PRCRM_Parser(const boost::iostreams::mapped_file_source& file);
  explicit PRCRM_Parser(const Base_ByteView& bytes);
  ~PRCRM_Parser();
  PRCRM_Parser(const PRCRM_Parser&) = delete;
  PRCRM_Parser& operator=(const PRCRM_Parser&) = delete;

  // The model, or null when the signature does not match or the parse was cancelled. Malformed
  // data raises PRCBase_Exception.
  std::shared_ptr<PRCBase_Model> Parse();

  // Whether each file structure's geometry section (exact geometry) is read after its tessellation
  // section; off by default.
  void SetReadGeometry(bool read) { myReadGeometry = read; }

  Base_ProgressStatus& ProgressStatus() { return myStatus; }
  PRCRM_ParserContext& Context() { return myContext; }
  const Base_Vector<PRCRM_FileStructureDescription>& Descriptions() const { return myDescriptions; }
  // The model being built: after a failed Parse it holds what was read before the failure.
  const std::shared_ptr<PRCBase_Model>& Model() const { return myModel; }

private:
  bool ReadFileStructures();
  void ReadSection(std::uint32_t fileStructure, int section, const Base_ByteView& bytes, PRCSchema_Handle& target);
  void ReadGeometrySection(std::uint32_t fileStructure, const Base_ByteView& bytes);

  std::uint32_t ReadWord();
  void Skip(std::size_t bytes, const char* what);

  Base_ProgressStatus myStatus;
  std::shared_ptr<PRCBase_Model> myModel;
  PRCRM_ParserContext myContext;
  Base_ByteView myInput;
  Base_Vector<PRCRM_FileStructureDescription> myDescriptions;
  const std::uint8_t* myFileBegin;
  const std::uint8_t* mySectionBase = nullptr;
  bool myReadGeometry = false;
};

} // namespace quarn::internal
