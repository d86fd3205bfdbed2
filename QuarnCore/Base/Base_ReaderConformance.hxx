#pragma once
// How the last read of a reader matched the layout of its file, section by section: for people who write
// files and want to know whether a reader sees exactly the data they wrote. A reader that can tell derives
// its private object from this class; the host finds it with Base_ReaderConformance::Of, without knowing
// the reader's classes.

#include "Base_Macros.hxx"
#include "Base_Memory.hxx"
#include "Base_UTF16String.hxx"

#include <cstddef>
#include <cstdint>
#include <string>

namespace quarn {

class Base_Reader;

// One section of one file structure (or whatever the format calls its parts).
struct QUARN_EXPORT Base_SectionConformance {
  std::size_t file_structure = 0;
  std::string section;              // name of the section, as the format calls it
  bool read = false;                // its entity was read to its end
  std::uint32_t entity_code = 0;    // type code of the section's entity, 0 when not reached
  std::string entity_name;          // its class name as the format calls it ("TESS_3D"); empty when unknown
  std::uint64_t inflated_bytes = 0; // size of the section's data
  std::uint64_t bits_left = 0;      // data bits after the entity (when read)
  bool ones_left = false;           // some bit after the entity is 1: the reading went out of step
  Base_UTF16String error;           // why reading stopped in this section; empty when it did not
  // The entity in which reading stopped, when known (the innermost one).
  std::uint32_t failed_entity_code = 0;
  std::string failed_entity_name;
  // A section of a kind the reader does not read (neither conforming nor not); `read` stays false.
  bool skipped = false;
  // A section of the file itself rather than of a file structure (`file_structure` is then unused).
  bool file_level = false;
  // What the section holds, counted, where the reader counts it ("2 contexts, 14 bodies"); else empty.
  std::string contents;
  // Read as far as it goes but not to its end, without failing the file: `error` says where and why,
  // `contents` counts what was kept, and `unsupported` tells a feature this reader does not read from a
  // fault of the file. `read` stays false.
  bool stopped = false;
  bool unsupported = false;
};

struct QUARN_EXPORT Base_ConformanceReport {
  // Whether the last read got as far as the file's layout (false for a file that could not be opened, or
  // is not of the format at all).
  bool has_layout = false;
  std::size_t file_structures = 0;
  // The versions the file's header gives: the least reader version it needs, and its writer's.
  std::uint32_t minimal_version_for_read = 0;
  std::uint32_t authoring_version = 0;
  // The size of the whole file as its layout declares it (0 when it declares none), and the bytes the
  // file holds: fewer than declared means it was cut short, whatever could still be read of it.
  std::uint64_t declared_bytes = 0;
  std::uint64_t actual_bytes = 0;
  // Every section the file lists, in file order, also those that a failed read did not reach.
  Base_Vector<Base_SectionConformance> sections;
  // Why the read failed; empty when it did not. Also set when the failure lies outside every section.
  Base_UTF16String error;
};

class QUARN_EXPORT Base_ReaderConformance
{
public:
  virtual ~Base_ReaderConformance();

  // Of the last ReadFile, whether it succeeded or not; empty before the first.
  virtual Base_ConformanceReport ConformanceReport() const = 0;

  // The conformance side of `reader`'s private object, or null when its reader cannot tell.
  static const Base_ReaderConformance* Of(const Base_Reader& reader);
};

} // namespace quarn
