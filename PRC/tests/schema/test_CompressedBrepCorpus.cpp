// The geometry sections of the corpus files that hold compressed B-rep bodies, read on their own
// (the fourth compressed section of every file structure, whatever the other sections hold): each
// must read to its end with only zero padding left, and the bodies' own counts must agree with what
// their faces created.

#include <PRCBase_Exception.hxx>
#include <PRCSchema_ASM_FileStructureGeometry.hxx>
#include <PRCSchema_TOPO_BrepDataCompress.hxx>
#include <PRCSchema_TOPO_Context.hxx>
#include <PRCSchema_TOPO_SingleWireBodyCompress.hxx>
#include <PRCTest_GeometrySections.hxx>
#include <PRCTest_Support.hxx>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>

namespace quarn::internal::test {
namespace {

// Counts for one corpus file; a second instance sums the bodies, faces and face codes over the
// files that hold compressed bodies. `failed` counts failures rather than sections: a section that
// reports an error and also leaves bad trailing bits adds two.
struct Tally {
  std::uint32_t sections = 0;
  std::uint32_t sections_with_compressed = 0;
  std::uint32_t failed = 0;
  std::uint32_t bodies156 = 0;
  std::uint32_t bodies155 = 0;
  std::uint32_t other_bodies = 0;
  std::uint32_t faces = 0;
  std::uint32_t broken_faces = 0;
  std::uint32_t count_mismatches = 0;
  // Indexed directly by face code with no range check, so it relies on the reader giving only
  // codes below PRCRM_CFC_Count.
  std::array<std::uint32_t, PRCRM_CFC_Count> by_code{};
};

// Bodies and faces of the corpus files with compressed bodies (faces summed over their bodies).
struct Expected {
  // Compared with the bare file name, extension included, not with a path.
  const char* file;
  // Compared with `bodies156` alone, so single-wire bodies do not belong in this number.
  std::uint32_t bodies;
  std::uint32_t faces;
};
// Looked up by name for each file found in the corpus, so an entry whose file is absent is not
// checked. Compressed files without an entry still go through the general checks below.
const Expected ExpectedFiles[] = {
    {"pmi_sample.stream-23.prc", 1, 93},
    {"Bracket-with-PMI.attachment-Bracket_Shock_PMI_data.stream-12.prc", 1, 93},
    {"mower_carb.stream-23.prc", 29, 1375},
    {"Native-NX-PMI-TDP-Complete.stream-1812.prc", 1, 237},
    {"Battery-indicator-panel-_3D_.stream-12.prc", 2, 458},
    {"2368559.stream-146.prc", 4, 0},
    {"3D_PDF_PROSTEP-Camera_Features-1.stream-134.prc", 393, 0},
};

// Uses EXPECT checks only, so one bad file does not stop the rest of the corpus from being read
// and reported.
TEST(CompressedBrepCorpus, GeometrySectionsReadToTheirEnd)
{
  const std::filesystem::path corpus = SharedPath("corpus");
  if (!std::filesystem::is_directory(corpus)) {
    GTEST_SKIP() << "no corpus beside the project";
  }
  Tally total;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (entry.path().extension() != ".prc") {
      continue;
    }
    const std::string name = entry.path().filename().string();
    const std::vector<std::uint8_t> file = ReadFileBytes(entry.path().string());
    std::uint32_t authoring = 0;
    Tally tally;
    // Keeps only the first failure of the file, since later ones add to the count but not to the
    // message.
    std::string firstError;
    for (const GeometrySection& g : GeometrySections(file, authoring)) {
      ++tally.sections;
      std::uint64_t left = 0;
      std::uint64_t trailingBits = 0;
      std::string error;
      const PRCSchema_Handle section = ReadGeometrySection(g, authoring, left, trailingBits, error);
      bool compressed = false;
      // An error does not end the work on this section: whatever entity came back is still
      // examined below, so its bodies and faces may be counted too.
      if (!error.empty()) {
        ++tally.failed;
        if (firstError.empty()) {
          firstError = "fs " + std::to_string(g.file_structure) + ": " + error;
        }
      }
      if (const auto* geometry = PRCSchema_As<PRCSchema_ASM_FileStructureGeometry>(section)) {
        for (const PRCSchema_Handle& c : geometry->contexts) {
          const auto* topo = PRCSchema_As<PRCSchema_TOPO_Context>(c);
          if (!topo) {
            continue;
          }
          for (const PRCSchema_Handle& b : topo->bodies) {
            if (const auto* body = PRCSchema_As<PRCSchema_TOPO_BrepDataCompress>(b)) {
              compressed = true;
              ++tally.bodies156;
              const PRCRM_CompressedBrep& cb = body->body;
              tally.faces += static_cast<std::uint32_t>(cb.faces.size());
              for (const PRCRM_CompressedFace& f : cb.faces) {
                ++tally.by_code[f.code];
                tally.broken_faces += f.broken ? 1 : 0;
              }
              // The head's iso counts split reference numbers into two ranges: with 8 iso vertices
              // declared, number 8 means the first analytic vertex. A body can declare more than
              // its faces create and still read to its end, so the mismatch has to be counted
              // here.
              if (cb.iso_vertices_created != cb.iso_vertex_count || cb.iso_curves_created != cb.iso_curve_count) {
                ++tally.count_mismatches;
              }
            } else if (PRCSchema_As<PRCSchema_TOPO_SingleWireBodyCompress>(b)) {
              compressed = true;
              ++tally.bodies155;
            } else {
              ++tally.other_bodies;
            }
          }
        }
        // The section entity ends with its user data; zero padding follows.
        std::string trailing;
        // Up to 8 leftover bits pass if `trailingBits` is 0; 9 leftover bits fail even then.
        if (left > 8 || trailingBits != 0) {
          trailing = std::to_string(left) + " bits left, not all zero";
        }
        if (!trailing.empty()) {
          ++tally.failed;
          if (firstError.empty()) {
            firstError = "fs " + std::to_string(g.file_structure) + ": " + trailing;
          }
        }
      }
      tally.sections_with_compressed += compressed ? 1 : 0;
    }
    // Must run before the skip below: a listed file that suddenly yields no compressed bodies
    // would otherwise be passed over instead of failing its expected counts.
    for (const Expected& e : ExpectedFiles) {
      if (name == e.file) {
        EXPECT_EQ(tally.bodies156, e.bodies) << name;
        EXPECT_EQ(tally.faces, e.faces) << name;
      }
    }
    if (tally.bodies156 + tally.bodies155 == 0) {
      continue;
    }
    // The parser's own corpus test covers the sections without compressed bodies.
    EXPECT_EQ(tally.failed, 0u) << name << ": " << firstError;
    EXPECT_EQ(tally.count_mismatches, 0u) << name;
    // A reference that cannot be resolved marks its face broken while the read stays in step, so
    // reaching the end of the section does not prove the faces are intact.
    EXPECT_EQ(tally.broken_faces, 0u) << name;
    std::cout << name << ": sections " << tally.sections << ", failed " << tally.failed << ", 156 " << tally.bodies156
              << ", 155 " << tally.bodies155 << ", other " << tally.other_bodies << ", faces " << tally.faces
              << ", broken " << tally.broken_faces << ", count mismatches " << tally.count_mismatches
              << (firstError.empty() ? "" : "\n    ") << firstError << "\n";
    total.faces += tally.faces;
    total.bodies156 += tally.bodies156;
    total.bodies155 += tally.bodies155;
    for (int k = 0; k < PRCRM_CFC_Count; ++k) {
      total.by_code[k] += tally.by_code[k];
    }
  }
  std::cout << "total: 156 " << total.bodies156 << ", 155 " << total.bodies155 << ", faces " << total.faces << ":";
  // Starts at 2, the iso plane, because code 1 ends an analytic loop and is not a face.
  for (int k = 2; k < PRCRM_CFC_Count; ++k) {
    std::cout << " " << k << "=" << total.by_code[k];
  }
  std::cout << "\n";
}

} // namespace
} // namespace quarn::internal::test
