#pragma once
// State that travels from entity to entity while a file is parsed.

#include <Base_Logger.hxx>
#include <Base_Memory.hxx>
#include <PRCBase_Model.hxx>
#include <PRCRM_BaseLinkResolver.hxx>
#include <PRCRM_DriverTable.hxx>

#include <boost/unordered_map.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace quarn {
class Base_TaskGroup;
}

namespace quarn::internal {

using PRCRM_StoredTable = boost::unordered_map<std::uint32_t, PRCSchema_Handle>;

class PRCRM_ParserContext
{
public:
  explicit PRCRM_ParserContext(std::shared_ptr<PRCBase_Model> theModel);
  ~PRCRM_ParserContext();
  PRCRM_ParserContext(const PRCRM_ParserContext&) = delete;
  PRCRM_ParserContext& operator=(const PRCRM_ParserContext&) = delete;

  // What the reading logs: at once, or kept in held_logs when the caller holds them (a reading it
  // may throw away and do again).
  void Log(int level, const Base_UTF16String& message, const Base_LoggerLocationInfo& location);

  PRCRM_DriverTable driver_table;
  Base_Vector<std::uint32_t> registers;
  std::uint32_t minimal_version_for_read = 0;
  std::uint32_t authoring_version = 0;
  std::uint32_t file_structure_count = 0;
  Base_String current_name{"null"};
  std::uint32_t current_line_style_index = 0;
  // Graphics behaviour bits that go with the current line style; before any graphics, "shown".
  std::uint16_t current_behaviour = 1;
  std::uint32_t file_structure_index = 0;
  int section_index = 0; // of the file structure: 0 globals, 1 tree, 2 tessellation, 3 geometry
  // Compressed tessellations (type 173) are decoded; when false, one refuses the whole file.
  bool read_compressed_tessellations = true;
  // Threads a read may use, the calling one included (0: every core, 1: the calling thread alone).
  unsigned threads = 1;
  // While the file structures are read on several threads: the group that rebuilds their compressed
  // tessellations while reading goes on. Null: each is rebuilt where it is read.
  Base_TaskGroup* rebuilds = nullptr;
  std::shared_ptr<PRCBase_Model> model;
  std::vector<std::unique_ptr<PRCRM_BaseLinkResolver>> link_resolvers;
  // Stored entities by number, one table and counter per kind; every topological context restarts them.
  PRCRM_StoredTable topology_table;
  std::uint32_t topology_counter = 0;
  PRCRM_StoredTable surface_table;
  std::uint32_t surface_counter = 0;
  PRCRM_StoredTable curve_table;
  std::uint32_t curve_counter = 0;
  // Bits that walks of the stored topology met again through references pass over, beyond the bits
  // read: sharing can make a walk exponentially longer than the data, so the total is bounded.
  std::uint64_t topology_shared_bits = 0;

  // Entities being read, innermost last; bounded so that hostile nesting cannot exhaust the stack.
  std::uint32_t nesting_depth = 0;
  // Type code of the innermost entity whose reading failed, for error messages.
  bool failure_recorded = false;
  std::uint32_t failed_entity_code = 0;

  // Null: records are logged as they come.
  Base_Vector<Base_LogRecord>* held_logs = nullptr;
  // The memory budget refused something that the reading then went on without (exact geometry).
  bool met_memory_budget = false;
};

} // namespace quarn::internal
