/*
 * Turns what a parser knows about a PRC file into a conformance report. A Recorder copies the
 * parser's layout and per-section results into its target when it is destroyed, so a read that
 * ends in an exception is reported as well. RecordFailure adds the reason to the report and to one
 * section. It has to run after the Recorder is gone, because Keep builds a new section list and
 * carries over only the overall error.
 */
#include <PRCExport_ReaderConformance.hxx>

#include <PRCRM_Parser.hxx>

#include <algorithm>

namespace quarn::internal {

namespace {

const char* const SectionNames[3] = {"globals", "tree", "tessellation"};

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
  report.declared_bytes = parser.DeclaredSize();
  report.actual_bytes = parser.ActualSize();
  const PRCBase_Model* model = parser.Model().get();
  // Descriptions beyond the model's records still get their sections listed, with default results.
  const std::size_t records = model ? std::min(model->file_structures.size(), descriptions.size()) : 0;
  for (std::size_t i = 0; i < descriptions.size(); ++i) {
    // The sections a file structure lists: offsets 1 to 3 start globals, tree and tessellation, each
    // ended by the next offset.
    const std::size_t offsets = descriptions[i].section_offsets.size();
    // Section s needs offsets s + 1 and s + 2: four offsets give globals and tree, five give all
    // three.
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
      report.sections.push_back(std::move(section));
    }
  }
  report.error = std::move(myReport.error);
  myReport = std::move(report);
}

void PRCExport_ReaderConformance::RecordFailure(const Base_UTF16String& reason)
{
  myReport.error = reason;
  // The first section not read is taken as the place where the read stopped; later ones get no
  // reason.
  for (Base_SectionConformance& section : myReport.sections) {
    if (!section.read) {
      section.error = reason;
      return;
    }
  }
}

} // namespace quarn::internal
