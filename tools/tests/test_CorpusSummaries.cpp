// The corpus pinned: each file's summary — what `quarn info --json` prints, made here by the tool's own
// reading, figures and JSON writer — is compared with the expected summary beside the corpus
// (expected/NAME.json): counts, names, the tree, transforms and the box, numbers within a relative
// 1e-6. Files whose features have not landed yet are skipped by name, with the reason.

#include <QuarnTool_Figures.hxx>
#include <QuarnTool_Json.hxx>
#include <QuarnTool_Report.hxx>
#include <QuarnTool_Session.hxx>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace quarn::tool {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The files that cannot agree yet, and why. Remove a line when the branch that brings its feature
// merges; at the end of the wave the table is empty.
const std::map<std::string, std::string> NotLandedYet = {};

// Keys of the expected side that the tool does not print ("strict"), and keys the tool prints that the
// expected summaries do not carry: "unit_mm" (the independent decoder prints no unit; sizes in the box
// are compared in the model's unit all the same), "format" (the layout's version, which the expected
// summaries predate), and the counts of polylines, points and construction
// geometry, the parts' polyline and point sets, and each set's item name and construction mark (the
// summaries were made before the tool showed lines, points and items; the triangle sets they list, and
// their totals and box, are those of the tool all the same).
const char* const IgnoredKeys[] = {
    "strict",     "format",           "unit_mm",           "polyline_sets", "polylines", "polyline_points",
    "point_sets", "point_set_points", "construction_sets", "line_sets",     "item",      "construction"};
// And the textures, which came after them too: the counts of textured meshes and pictures, the list of
// pictures and each mesh's texture.
const char* const IgnoredTextureKeys[] = {"textured_meshes", "pictures", "texture"};
// And the annotations and attributes: the totals' counts of markups, views and attribute entries, and
// each part's attributes.
const char* const IgnoredAnnotationKeys[] = {"annotations", "attributes"};

// Files with parts that hold only polylines and points. The expected summaries leave such parts out
// (their decoder keeps parts with triangles only); the tool keeps them, because it draws lines and
// points and a file of nothing else must convert. The expected side lags here, not the tool: before
// comparing, the test takes those parts, and the instances that place them, out of the tool's summary,
// and checks what they hold against the figures below.
struct LineOnlyParts {
  std::size_t parts;
  std::size_t polylines;
  std::size_t polyline_points;
  std::size_t point_set_points;
};
const std::map<std::string, LineOnlyParts> PartsOfLinesAlone = {
    // 19 trace lines (items "TraceLine-2" to "TraceLine-32") in a part of their own.
    {"3D_interactive_PDF_with_eBOM_and_snapshots.stream-2758.prc", {1, 19, 62, 0}},
    // Four points ("GSMPoint.1" to ".4") beside a solid that is exact geometry only, which these
    // summaries, made from the files' tessellations, do not mesh.
    {"Bracket-with-PMI.attachment-Bracket_Shock_PMI_data.stream-12.prc", {1, 0, 0, 4}},
    // The whole drawing: 156 straight segments and 1,917 points, each an item of its own.
    {"davidgbarnes-submitted-version.stream-32.prc", {1, 156, 312, 1917}},
};

constexpr double Relative = 1e-6;

QuarnTool_Settings Settings()
{
  QuarnTool_Settings settings;
  settings.plugin_dirs.push_back(QUARN_PLUGIN_DIR);
  settings.quiet = true;
  // The expected summaries hold the files' own tessellations only: parts with nothing but exact
  // geometry have no meshes there.
  settings.geometry = "tessellation";
  return settings;
}

// The summary `quarn info --json` prints for the file: the tool's read, figures and writer.
Json SummaryOf(QuarnTool_Session& session, const fs::path& file)
{
  QuarnTool_Stream stream;
  stream.label = file.filename().string();
  stream.path = file.string();
  QuarnTool_Outcome outcome = session.Read(stream, true);
  std::optional<QuarnTool_Figures> figures;
  if (outcome.ok) {
    try {
      figures = QuarnTool_Figures::Of(outcome.model);
    } catch (const std::exception& error) {
      outcome.ok = false;
      outcome.error = error.what();
    }
  }
  std::ostringstream text;
  QuarnTool_JsonWriter json(text);
  QuarnTool_WriteSummaryJson(json, outcome, figures ? &*figures : nullptr);
  return Json::parse(text.str());
}

// Takes the parts without triangle sets but with polyline or point sets out of `summary`, with the
// tree nodes that place them, renumbering the others; returns what they held.
LineOnlyParts TakeOutPartsOfLinesAlone(Json& summary)
{
  LineOnlyParts taken{};
  Json& parts = summary["parts"];
  std::vector<long> renumbered(parts.size(), -1);
  Json kept = Json::array();
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const Json& part = parts[k];
    if (!part["meshes"].empty() || part["line_sets"].empty()) {
      renumbered[k] = static_cast<long>(kept.size());
      kept.push_back(part);
      continue;
    }
    ++taken.parts;
    for (const Json& lines : part["line_sets"]) {
      const bool points = lines["kind"] == "points";
      taken.polylines += lines["polylines"].get<std::size_t>();
      (points ? taken.point_set_points : taken.polyline_points) += lines["points"].get<std::size_t>();
    }
  }
  parts = kept;
  std::size_t instances = 0;
  const std::function<void(Json&)> prune = [&](Json& nodes) {
    Json left = Json::array();
    for (Json& node : nodes) {
      if (node.contains("part") && renumbered[node["part"].get<std::size_t>()] < 0) {
        instances += node["instance"].is_null() ? 0 : 1;
        continue;
      }
      if (node.contains("part")) {
        node["part"] = renumbered[node["part"].get<std::size_t>()];
      }
      if (node.contains("children")) {
        prune(node["children"]);
      }
      left.push_back(node);
    }
    nodes = left;
  };
  prune(summary["roots"]);
  Json& totals = summary["totals"];
  totals["parts"] = totals["parts"].get<std::size_t>() - taken.parts;
  totals["instances"] = totals["instances"].get<std::size_t>() - instances;
  return taken;
}

bool Ignored(const std::string& key)
{
  return std::find(std::begin(IgnoredKeys), std::end(IgnoredKeys), key) != std::end(IgnoredKeys) ||
         std::find(std::begin(IgnoredTextureKeys), std::end(IgnoredTextureKeys), key) != std::end(IgnoredTextureKeys) ||
         std::find(std::begin(IgnoredAnnotationKeys), std::end(IgnoredAnnotationKeys), key) !=
             std::end(IgnoredAnnotationKeys);
}

// The differences of `actual` from `expected`, with their paths; at most `limit`.
void Differences(const Json& actual, const Json& expected, const std::string& path, std::vector<std::string>& out,
                 std::size_t limit = 12)
{
  if (out.size() >= limit) {
    return;
  }
  if (expected.is_object()) {
    if (!actual.is_object()) {
      out.push_back(path + ": expected an object, got " + actual.dump().substr(0, 80));
      return;
    }
    for (const auto& [key, value] : expected.items()) {
      if (Ignored(key)) {
        continue;
      }
      if (!actual.contains(key)) {
        out.push_back(path + "." + key + ": missing");
      } else {
        Differences(actual[key], value, path + "." + key, out, limit);
      }
    }
    for (const auto& [key, value] : actual.items()) {
      if (!expected.contains(key) && !Ignored(key)) {
        out.push_back(path + "." + key + ": not expected");
      }
    }
  } else if (expected.is_array()) {
    if (!actual.is_array()) {
      out.push_back(path + ": expected a list, got " + actual.dump().substr(0, 80));
      return;
    }
    if (actual.size() != expected.size()) {
      out.push_back(path + ": " + std::to_string(actual.size()) + " items, expected " +
                    std::to_string(expected.size()));
    }
    for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
      Differences(actual[i], expected[i], path + "[" + std::to_string(i) + "]", out, limit);
    }
  } else if (expected.is_number()) {
    if (!actual.is_number()) {
      out.push_back(path + ": " + actual.dump().substr(0, 80) + ", expected " + expected.dump());
      return;
    }
    const double a = actual.get<double>();
    const double b = expected.get<double>();
    if (std::fabs(a - b) > Relative * std::max({1.0, std::fabs(a), std::fabs(b)})) {
      out.push_back(path + ": " + actual.dump() + ", expected " + expected.dump());
    }
  } else if (actual != expected) {
    out.push_back(path + ": " + actual.dump().substr(0, 80) + ", expected " + expected.dump().substr(0, 80));
  }
}

std::vector<fs::path> CorpusFiles()
{
  std::vector<fs::path> files;
  const fs::path corpus = fs::path(QUARN_SHARED_DIR) / "corpus";
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(corpus, error)) {
    if (entry.path().extension() == ".prc" &&
        fs::exists(corpus / "expected" / (entry.path().filename().string() + ".json"))) {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(CorpusSummaries, EveryLandedFileGivesItsExpectedSummary)
{
  const std::vector<fs::path> files = CorpusFiles();
  if (files.empty()) {
    GTEST_SKIP() << "no corpus with expected summaries at " << QUARN_SHARED_DIR << "/corpus";
  }
  QuarnTool_Session session(Settings());
  const std::shared_ptr<Base_Plugin> prc = session.Plugins().FindReaderFor(files[0].c_str());
  ASSERT_TRUE(prc) << "no reader for " << files[0] << " in " << QUARN_PLUGIN_DIR;
  std::size_t compared = 0;
  for (const fs::path& file : files) {
    const std::string name = file.filename().string();
    if (const auto skip = NotLandedYet.find(name); skip != NotLandedYet.end()) {
      std::printf("skipped %s: %s\n", name.c_str(), skip->second.c_str());
      continue;
    }
    SCOPED_TRACE(name);
    std::ifstream in(file.parent_path() / "expected" / (name + ".json"));
    const Json expected = Json::parse(in);
    Json actual = SummaryOf(session, file);
    if (const auto lines = PartsOfLinesAlone.find(name); lines != PartsOfLinesAlone.end()) {
      ASSERT_TRUE(actual["ok"].get<bool>()) << actual["error"];
      const LineOnlyParts taken = TakeOutPartsOfLinesAlone(actual);
      EXPECT_EQ(taken.parts, lines->second.parts);
      EXPECT_EQ(taken.polylines, lines->second.polylines);
      EXPECT_EQ(taken.polyline_points, lines->second.polyline_points);
      EXPECT_EQ(taken.point_set_points, lines->second.point_set_points);
    }
    std::vector<std::string> differences;
    Differences(actual, expected, "", differences);
    std::string text;
    for (const std::string& line : differences) {
      text += "\n  " + line;
    }
    EXPECT_TRUE(differences.empty()) << name << " differs from its expected summary:" << text;
    ++compared;
  }
  RecordProperty("compared", static_cast<int>(compared));
  RecordProperty("skipped", static_cast<int>(files.size() - compared));
}

// The skip list names only files that exist, so that it cannot outlive its files unnoticed.
TEST(CorpusSummaries, SkipListNamesCorpusFiles)
{
  const std::vector<fs::path> files = CorpusFiles();
  if (files.empty()) {
    GTEST_SKIP() << "no corpus";
  }
  for (const auto& entry : PartsOfLinesAlone) {
    const std::string& name = entry.first;
    EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const fs::path& f) { return f.filename() == name; }))
        << name << " (a file with parts of lines alone) is not in the corpus";
  }
  for (const auto& entry : NotLandedYet) {
    const std::string& name = entry.first; // a structured binding cannot be captured before C++20
    EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const fs::path& f) { return f.filename() == name; }))
        << name << " (" << entry.second << ") is not in the corpus";
  }
}

} // namespace
} // namespace quarn::tool
