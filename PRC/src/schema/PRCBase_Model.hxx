#pragma once
// The result of one parse: a record per file structure with its section entities.

#include <Base_Memory.hxx>
#include <PRCSchema_BaseEntity.hxx>

#include <cstdint>
#include <memory>

namespace quarn::internal {

// What reading left of one inflated section: for conformance checks and tests.
struct PRCBase_SectionReport {
  bool read = false;             // the section's entity was read to its end
  std::uint32_t entity_code = 0; // type code of the section entity
  std::uint64_t inflated_bytes = 0;
  std::uint64_t bits_left = 0; // data bits after the entity
  bool ones_left = false;      // some bit after the entity is 1: the reading went out of step
};

struct PRCBase_FileStructureRecord {
  std::uint32_t minimal_version_for_read = 0;
  std::uint32_t authoring_version = 0;
  std::uint32_t file_structure_id[4] = {0, 0, 0, 0};
  std::uint32_t application_id[4] = {0, 0, 0, 0};

  PRCSchema_Handle globals;
  PRCSchema_Handle tree;
  PRCSchema_Handle tessellation_section;
  PRCSchema_Handle geometry_section; // read only when the parser is asked for exact geometry

  // The uncompressed files of the file structure's header (the pictures' bytes), in their order, as
  // many as the header holds whole; the header announced `announced_uncompressed_files`.
  Base_Vector<std::shared_ptr<const Base_Vector<std::uint8_t>>> uncompressed_files;
  std::uint32_t announced_uncompressed_files = 0;

  // globals, tree, tessellation
  PRCBase_SectionReport sections[3];
  // The geometry section; `read` false with `geometry_stop` set when its reading stopped short.
  PRCBase_SectionReport geometry_report;
  Base_String geometry_stop;
  bool geometry_stop_unsupported = false; // it stopped at data this reader does not read
  bool geometry_asked = false;            // the parser was asked to read the geometry section
};

class PRCBase_Model
{
public:
  PRCBase_Model();
  ~PRCBase_Model();

  // Visits the roots the model file names, in its order; when there is no model file, it names no
  // root or one of its roots does not resolve, the root occurrence of each file structure's tree,
  // in file order.
  QUARN_EXPORT void Accept(PRCBase_EntityVisitor& visitor) const;
  // The model file's resolved roots, or null when they are not to be walked (see Accept).
  const PRCSchema_HandleList* ModelFileRoots() const;

  Base_Vector<PRCBase_FileStructureRecord> file_structures;
  PRCSchema_Handle model_file; // PRCSchema_ASM_ModelFile, or null when the file has none that reads
  PRCBase_SectionReport model_file_report;
  // Every entity given a link resolver. Resolved links may close cycles (an occurrence among its own
  // sons, a style listed among the materials), so the model releases them before its records.
  Base_Vector<PRCSchema_Handle> linked_entities;
};

} // namespace quarn::internal
