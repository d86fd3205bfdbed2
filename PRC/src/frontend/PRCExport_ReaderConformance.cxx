#include <PRCExport_ReaderConformance.hxx>

#include <PRCRM_Parser.hxx>
#include <PRCSchema_ASM_FileStructureGeometry.hxx>
#include <PRCSchema_TOPO_Context.hxx>

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace quarn::internal {

namespace {

const char* const SectionNames[3] = {"globals", "tree", "tessellation"};

// The class name of the entity a type code makes ("TESS_3D" for PRCSchema_TESS_3D), taken from the
// class its driver creates; empty for a code without a driver.
std::string EntityName(const PRCRM_DriverTable& table, std::uint32_t code)
{
  const PRCRM_BaseDriver* driver = code != 0 ? table.FindDriver(code) : nullptr;
  if (!driver) {
    return {};
  }
  PRCSchema_Handle entity;
  driver->Create(entity);
  if (!entity) {
    return {};
  }
  const PRCSchema_BaseEntity& made = *entity;
  const char* const mangled = typeid(made).name();
  int status = 0;
  const std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                         std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  const std::size_t colon = name.rfind("::");
  if (colon != std::string::npos) {
    name.erase(0, colon + 2);
  }
  const std::string prefix = "PRCSchema_";
  if (name.compare(0, prefix.size(), prefix) == 0) {
    name.erase(0, prefix.size());
  }
  return name;
}

// "2 contexts, 14 bodies": what a geometry section kept.
std::string GeometryContents(const PRCSchema_Handle& section)
{
  const auto* geometry = dynamic_cast<const PRCSchema_ASM_FileStructureGeometry*>(section.get());
  if (!geometry) {
    return "no entity";
  }
  std::size_t bodies = 0;
  for (const PRCSchema_Handle& context : geometry->contexts) {
    if (const auto* topology = dynamic_cast<const PRCSchema_TOPO_Context*>(context.get())) {
      bodies += topology->bodies.size();
    }
  }
  const std::size_t contexts = geometry->contexts.size();
  return std::to_string(contexts) + (contexts == 1 ? " context, " : " contexts, ") + std::to_string(bodies) +
         (bodies == 1 ? " body" : " bodies");
}

// The geometry section as the parser left it: read, read up to where it stopped, or not asked for.
Base_SectionConformance GeometrySection(const PRCBase_FileStructureRecord* record, bool ended)
{
  Base_SectionConformance section;
  section.section = "geometry";
  if (!record || !record->geometry_asked || !ended) {
    section.skipped = true; // exact geometry was not asked for, or the section has no end offset
    return section;
  }
  const PRCBase_SectionReport& kept = record->geometry_report;
  section.read = kept.read;
  section.entity_code = kept.entity_code;
  section.inflated_bytes = kept.inflated_bytes;
  section.bits_left = kept.bits_left;
  section.ones_left = kept.ones_left;
  if (kept.inflated_bytes == 0 && kept.read) {
    section.contents = "empty";
    return section;
  }
  section.contents = GeometryContents(record->geometry_section);
  if (!record->geometry_stop.empty()) {
    section.stopped = true;
    section.unsupported = record->geometry_stop_unsupported;
    section.error = Base_UTF16String(std::string(record->geometry_stop.begin(), record->geometry_stop.end()).c_str());
  }
  return section;
}

} // namespace

PRCExport_ReaderConformance::Recorder::Recorder(PRCExport_ReaderConformance& target, const PRCRM_Parser& parser)
    : myTarget(target), myParser(parser)
{
}

// Runs while an exception unwinds too: nothing may escape. A report that cannot be made (no memory)
// is dropped rather than left half made.
PRCExport_ReaderConformance::Recorder::~Recorder()
{
  try {
    myTarget.Keep(myParser);
  } catch (...) {
    myTarget.ClearConformance();
  }
}

PRCExport_ReaderConformance::PRCExport_ReaderConformance() = default;
PRCExport_ReaderConformance::~PRCExport_ReaderConformance() = default;

void PRCExport_ReaderConformance::ClearConformance() noexcept
{
  myReport = Base_ConformanceReport();
}

void PRCExport_ReaderConformance::Keep(const PRCRM_Parser& parser)
{
  Base_ConformanceReport report;
  const auto& descriptions = parser.Descriptions();
  report.has_layout = !descriptions.empty();
  report.file_structures = descriptions.size();
  const PRCRM_ParserContext& context = const_cast<PRCRM_Parser&>(parser).Context();
  report.minimal_version_for_read = context.minimal_version_for_read;
  report.authoring_version = context.authoring_version;
  report.declared_bytes = parser.DeclaredSize();
  report.actual_bytes = parser.ActualSize();
  const PRCBase_Model* model = parser.Model().get();
  const std::size_t records = model ? std::min(model->file_structures.size(), descriptions.size()) : 0;
  for (std::size_t i = 0; i < descriptions.size(); ++i) {
    // The sections a file structure lists: offsets 1 to 3 start globals, tree and tessellation, each
    // ended by the next offset.
    const std::size_t offsets = descriptions[i].section_offsets.size();
    for (std::size_t s = 0; s < 3 && s + 2 < offsets; ++s) {
      Base_SectionConformance section;
      section.file_structure = i;
      section.section = SectionNames[s];
      if (i < records) {
        const PRCBase_SectionReport& kept = model->file_structures[i].sections[s];
        section.read = kept.read;
        section.entity_code = kept.entity_code;
        section.inflated_bytes = kept.inflated_bytes;
        section.bits_left = kept.bits_left;
        section.ones_left = kept.ones_left;
      }
      section.entity_name = EntityName(context.driver_table, section.entity_code);
      report.sections.push_back(std::move(section));
    }
    // The geometry section as read (when exact geometry is asked for); later sections are listed as
    // skipped: this reader does not read them.
    for (std::size_t s = 4; s < offsets; ++s) {
      Base_SectionConformance section;
      if (s == 4) {
        section = GeometrySection(i < records ? &model->file_structures[i] : nullptr, offsets > 5);
        section.entity_name = EntityName(context.driver_table, section.entity_code);
      } else {
        section.section = s == 5 ? "extra geometry" : "section " + std::to_string(s);
        section.skipped = true;
      }
      section.file_structure = i;
      report.sections.push_back(std::move(section));
    }
  }
  if (report.has_layout) {
    Base_SectionConformance modelFile;
    modelFile.section = "model file";
    modelFile.file_level = true;
    // Optional: one that is missing or does not read leaves the file structures' own roots in use.
    if (model && model->model_file_report.read) {
      const PRCBase_SectionReport& kept = model->model_file_report;
      modelFile.read = true;
      modelFile.entity_code = kept.entity_code;
      modelFile.entity_name = EntityName(context.driver_table, kept.entity_code);
      modelFile.inflated_bytes = kept.inflated_bytes;
      modelFile.bits_left = kept.bits_left;
      modelFile.ones_left = kept.ones_left;
    } else {
      modelFile.skipped = true;
    }
    report.sections.push_back(std::move(modelFile));
  }
  if (context.failure_recorded) {
    // The entity in which the reading stopped, for the section where it stopped.
    for (Base_SectionConformance& section : report.sections) {
      if (!section.read && !section.skipped) {
        section.failed_entity_code = context.failed_entity_code;
        section.failed_entity_name = EntityName(context.driver_table, context.failed_entity_code);
        break;
      }
    }
  }
  report.error = std::move(myReport.error);
  myReport = std::move(report);
  if (!myReport.error.IsEmpty()) {
    AttachFailure();
  }
}

// The first section that was to be read and was not is where the read ended.
void PRCExport_ReaderConformance::AttachFailure()
{
  for (Base_SectionConformance& section : myReport.sections) {
    if (!section.read && !section.skipped) {
      section.error = myReport.error;
      return;
    }
  }
}

void PRCExport_ReaderConformance::RecordFailure(const Base_UTF16String& reason)
{
  myReport.error = reason;
  AttachFailure();
}

} // namespace quarn::internal
