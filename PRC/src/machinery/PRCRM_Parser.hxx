#pragma once
// Turns the bytes of a PRC file into a PRCBase_Model: header, file-structure descriptions, then
// each file structure's globals, tree and tessellation sections (and, when asked, its geometry
// section), then link resolution.

#include <Base_ByteView.hxx>
#include <Base_Memory.hxx>
#include <Base_Progress.hxx>
#include <PRCBase_Model.hxx>
#include <PRCRM_ParserContext.hxx>
#include <PRCRM_ZLibDecompressor.hxx>

#include <boost/iostreams/device/mapped_file.hpp>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace quarn {
class Base_TaskGroup;
}

namespace quarn::internal {

class PRCBase_Exception;
class PRCRM_RebuildFailure;
class PRCRM_SectionPrefetch;

struct PRCRM_FileStructureDescription {
  std::uint32_t identifier[4] = {0, 0, 0, 0};
  std::uint32_t section_count = 0;
  Base_Vector<std::uint32_t> section_offsets;
};

// Reads a globals section's schema block and applies each entry to the context's driver table, in
// stream order (the user-data tails are added by the caller afterwards).
void PRCRM_ReadSchema(PRCRM_BitView& view, PRCRM_ParserContext& context);

class QUARN_EXPORT PRCRM_Parser
{
public:
  // Reads a read-only file mapping, which must outlive the parser: once a section is inflated, the
  // mapping's pages of its compressed bytes are released from the process (the page cache keeps
  // them). Bytes of any other origin are only read.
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
  // The size of the whole file as its header declares it (0 until the header is read, or when the
  // writer left it 0), and the bytes the parser was given.
  std::uint64_t DeclaredSize() const { return myDeclaredSize; }
  std::uint64_t ActualSize() const { return static_cast<std::uint64_t>(myInput.end - myFileBegin); }
  // The file holds fewer bytes than its header declares: it was cut short.
  bool IsTruncated() const { return ActualSize() < DeclaredSize(); }

private:
  // A section of a file structure to read (0 globals, 1 tree, 2 tessellation, 3 geometry; -1 the
  // header), where its bytes lie, or why they cannot be located.
  struct PlannedSection {
    int section;
    Base_ByteView bytes;
    std::exception_ptr error;
  };

  bool ReadFileStructures();
  // The bytes of `size` at `offset` of the file (offsets count from the first file structure's);
  // PRCBase_Exception naming the section when they lie outside the file. `section` counts the file
  // structure's offsets: 0 its header, 1 to 3 globals, tree and tessellation.
  Base_ByteView Locate(std::uint32_t fileStructure, int section, std::uint32_t offset, std::uint32_t size) const;
  // The header and the sections of file structure `i` that are read, in order, up to the first that
  // cannot be located (its entry holds the error); false when the file structure is passed over.
  bool PlanFileStructure(std::uint32_t i, Base_ByteView& header, Base_Vector<PlannedSection>& sections) const;
  // A section's inflated bytes: prefetched on the pool, or inflated here; the compressed bytes are then
  // released.
  void Inflate(const Base_ByteView& bytes, PRCRM_InflatedBytes& inflated);
  void ReadModelFile(std::uint32_t firstOffset);
  void DropModelFile(std::size_t resolvers);
  void ReadSection(std::uint32_t fileStructure, int section, const Base_ByteView& bytes, PRCSchema_Handle& target);
  void ReadGeometrySection(std::uint32_t fileStructure, const Base_ByteView& bytes);
  static std::string SectionWhere(std::uint32_t fileStructure, int section);
  // Waits for the rebuilds handed to the pool so far; a failure is thrown located.
  void SettleRebuilds();
  // The failure as a reading on one thread reports it, with the records of what such a reading would
  // not have read emptied.
  PRCBase_Exception LocatedRebuildFailure(const PRCRM_RebuildFailure& failure);

  // The compressed bytes of a section are not needed again once inflated; a later read of the same
  // bytes (hostile files may repeat an offset) faults them back from the page cache.
  void ReleaseCompressed(const Base_ByteView& bytes) const;

  std::uint32_t ReadWord();
  void Skip(std::size_t bytes, const char* what);

  Base_ProgressStatus myStatus;
  std::shared_ptr<PRCBase_Model> myModel;
  PRCRM_ParserContext myContext;
  Base_ByteView myInput;
  // The file mapping that myInput covers, or null for bytes of any other origin.
  const boost::iostreams::mapped_file_source* myMapping = nullptr;
  Base_Vector<PRCRM_FileStructureDescription> myDescriptions;
  const std::uint8_t* myFileBegin;
  const std::uint8_t* mySectionBase = nullptr;
  std::uint32_t myModelFileStart = 0; // offsets as the header gives them
  std::uint32_t myModelFileEnd = 0;
  std::uint64_t myDeclaredSize = 0;
  bool myReadGeometry = false;
  // While the file structures are read: the group rebuilding compressed tessellations and inflating
  // the sections ahead of the reading, and that prefetch; null on one thread.
  Base_TaskGroup* myRebuilds = nullptr;
  PRCRM_SectionPrefetch* myPrefetch = nullptr;
  std::uint32_t myFirstOffset = 0;
};

} // namespace quarn::internal
