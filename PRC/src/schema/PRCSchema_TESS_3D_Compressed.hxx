#pragma once

#include <PRCBase_Exception.hxx>
#include <PRCRM_CompressedTessellation.hxx>
#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// A highly compressed triangle tessellation: its fields and the mesh rebuilt from them. The fields are
// read in stream order; the rebuild, which needs nothing but them, runs where it is read or, while a
// section is read on several threads, as a task of the context's group (see PRCRM_ParserContext).
// When the parser context says compressed tessellations are not read, reading one refuses the file.

class PRCSchema_TESS_3D_Compressed : public PRCSchema_TESS
{
public:
  static constexpr std::uint32_t TypeCode = 173;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  // Reads the fields and rebuilds the mesh, now or as a task; the arrays that only the rebuild needs
  // are released after it. Throws BaseError_UnsupportedFileVariant, reading nothing, when the context
  // refuses compressed tessellations, and PRCRM_RebuildFailure when the rebuild fails.
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCRM_CompressedTessellationFields fields;
  PRCRM_CompressedMesh mesh;
  // The style of the first triangle (the first entry of `line_attribute_array`), set at link
  // resolution; null when it names none.
  PRCSchema_Handle first_style;

private:
  void Rebuild(std::uint64_t fieldsEnd, std::uint32_t fileStructure, int section);
};

// The rebuild of a compressed tessellation failed: the reason, the section it was read in, and the bit
// of that section at which its fields ended, which is where a reading on one thread stands when the
// rebuild fails there.
class PRCRM_RebuildFailure : public PRCBase_Exception
{
public:
  PRCRM_RebuildFailure(const std::string& message, std::uint64_t fieldsEnd, std::uint32_t fileStructure, int section)
      : PRCBase_Exception(message), fields_end(fieldsEnd), file_structure(fileStructure), section(section)
  {
  }
  ~PRCRM_RebuildFailure() override;

  std::uint64_t fields_end;
  std::uint32_t file_structure;
  int section;
};

} // namespace quarn::internal
