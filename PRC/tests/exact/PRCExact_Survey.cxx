// QuarnExactSurvey FILE...: what exact geometry makes of each file's B-rep bodies, through the reader's
// own path (bodies built and meshed together on the pool). Per file: faces built of faces stored, and
// B-rep parts faithful to their own tessellation (box within 1 % of its diagonal, area within 3 %) of
// those that carry one; then every face that failed counted by stage, cause and face kind (with
// --details, each face with its item). scripts/exact-survey runs it over a corpus.

#include <ModelData_IndexedTriangleSet.hxx>
#include <PRCBase_VoidEntityVisitor.hxx>
#include <PRCExact_GeometryData.hxx>
#include <PRCModelG_ExactGeometry.hxx>
#include <PRCModelG_TriangleDecoder.hxx>
#include <PRCRM_Parser.hxx>
#include <PRCSchema_ASM_FileStructureTree.hxx>
#include <PRCSchema_ASM_PartDefinition.hxx>
#include <PRCSchema_ContentBaseTessData.hxx>
#include <PRCSchema_RI_BrepModel.hxx>
#include <PRCSchema_RepresentationItemContent.hxx>
#include <PRCSchema_TESS_3D.hxx>
#include <PRCSchema_TESS_3D_Compressed.hxx>
#include <PRCSchema_TOPO_BrepData.hxx>
#include <PRCSchema_TOPO_BrepDataCompress.hxx>
#include <PRCSchema_TOPO_Connex.hxx>
#include <PRCSchema_TOPO_Context.hxx>
#include <PRCSchema_TOPO_Shell.hxx>

#include <Bnd_Box.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace quarn::internal {
namespace {

// Compares the exact geometry of B-rep items with the triangles the same files store. For each
// file named on the command line, Survey parses the model, lets the Items visitor pair B-rep items
// with tessellations, adds the usable bodies to one PRCModelG_ExactGeometry, then meshes them and
// reduces both triangle sets to a Figures, whose box and area are compared. Bodies are all added
// before the first is meshed. Results go to one line per file and into a shared Totals, from which
// main prints the summary and the table of failures once the last file is done.
struct Figures {
  Bnd_Box box;
  double area = 0;
  std::size_t triangles = 0;
};

// Adds to the figures already in f, so it can be called for several meshes in turn. The count is
// of indices, not triangles, and one or two left over at the end are ignored by the loop
// condition.
void AddTriangles(Figures& f, const double* xyz, std::size_t points, const std::int32_t* indices, std::size_t count)
{
  const auto point = [&](std::int32_t i) {
    const std::size_t k = static_cast<std::size_t>(i) * 3;
    return gp_Pnt(xyz[k], xyz[k + 1], xyz[k + 2]);
  };
  for (std::size_t t = 0; t + 2 < count; t += 3) {
    // A triangle with a negative index or one at or past the point count is dropped whole, before
    // any coordinate is read. With 4 points, indices 0 to 3 pass and 4 does not.
    if (indices[t] < 0 || indices[t + 1] < 0 || indices[t + 2] < 0 ||
        static_cast<std::size_t>(std::max({indices[t], indices[t + 1], indices[t + 2]})) >= points) {
      continue;
    }
    const gp_Pnt a = point(indices[t]), b = point(indices[t + 1]), c = point(indices[t + 2]);
    f.box.Add(a);
    f.box.Add(b);
    f.box.Add(c);
    // Half the length of the cross product of two sides is the triangle's area: with legs 3 and 4
    // at a right angle the product is 12 long and the area 6.
    f.area += gp_Vec(a, b).Crossed(gp_Vec(a, c)).Magnitude() / 2;
    ++f.triangles;
  }
}

// The item's own triangles, plain or compressed, in item coordinates.
Figures OwnFigures(const PRCSchema_Handle& tessellation)
{
  Figures f;
  if (const auto* tess = PRCSchema_As<PRCSchema_TESS_3D>(tessellation)) {
    const auto* content = PRCSchema_As<PRCSchema_ContentBaseTessData>(tess->content);
    if (content) {
      const std::size_t points = content->coordinates.size() / 3;
      const PRCModelG_DecodedTriangles triangles = PRCModelG_DecodeTriangles(*tess, points);
      AddTriangles(f, content->coordinates.data(), points, triangles.indices.data(), triangles.indices.size());
    }
  } else if (const auto* compressed = PRCSchema_As<PRCSchema_TESS_3D_Compressed>(tessellation)) {
    const auto& mesh = compressed->mesh;
    AddTriangles(f, mesh.points.data(), mesh.points.size() / 3, mesh.triangles.data(), mesh.triangles.size());
  }
  return f;
}

struct Item {
  const PRCSchema_RI_BrepModel* item = nullptr;
  PRCSchema_Handle tessellation;
};

// The B-rep items of every part definition, each with the tessellation met inside it.
class Items : public PRCBase_VoidEntityVisitor<1>
{
public:
  using PRCBase_VoidEntityVisitor<1>::VisitEnter;
  using PRCBase_VoidEntityVisitor<1>::VisitLeave;
  bool VisitEnter(const PRCSchema_RI_BrepModel& item) override
  {
    // The stack keeps positions rather than pointers, since a later push_back may move the
    // elements of items. VisitLeave pops the entry, so the top is the innermost B-rep item still
    // being visited.
    open.push_back(items.size());
    items.push_back({&item, {}});
    return true;
  }
  void VisitLeave(const PRCSchema_RI_BrepModel&) override { open.pop_back(); }
  bool VisitEnter(const PRCSchema_TESS_3D& tess) override { return Tessellation(&tess); }
  bool VisitEnter(const PRCSchema_TESS_3D_Compressed& tess) override { return Tessellation(&tess); }

  std::vector<Item> items;

private:
  bool Tessellation(const PRCSchema_BaseEntity* tess)
  {
    // Only the first tessellation met inside an item is kept, and one met outside any B-rep item
    // is ignored.
    if (!open.empty() && !items[open.back()].tessellation) {
      // The handle is built from a non-const pointer, hence the cast; OwnFigures later only reads
      // through it.
      items[open.back()].tessellation = PRCSchema_Handle(const_cast<PRCSchema_BaseEntity*>(tess));
    }
    return false;
  }
  std::vector<std::size_t> open;
};

// A compressed body needs an entry in its face list, a plain one a single shell with faces in any
// of its connexes. Connexes and shells that resolve to another type, or to nothing, are passed
// over.
bool HasFaces(const PRCSchema_Handle& body)
{
  if (const auto* compressed = PRCSchema_As<PRCSchema_TOPO_BrepDataCompress>(body)) {
    return !compressed->body.faces.empty();
  }
  if (const auto* brep = PRCSchema_As<PRCSchema_TOPO_BrepData>(body)) {
    for (const PRCSchema_Handle& c : brep->connexes) {
      if (const auto* connex = dynamic_cast<const PRCSchema_TOPO_Connex*>(PRCExact_Target(c))) {
        for (const PRCSchema_Handle& shell : connex->shells) {
          const auto* s = dynamic_cast<const PRCSchema_TOPO_Shell*>(PRCExact_Target(shell));
          if (s && !s->faces.empty()) {
            return true;
          }
        }
      }
    }
  }
  return false;
}

using Key = std::tuple<std::string, std::string, std::string>; // stage, cause, kind

struct Totals {
  std::size_t files = 0, built = 0, faces = 0, faithful = 0, parts = 0, exactOnly = 0;
  std::map<Key, std::size_t> failures;
};

// Returns 0 for a file that was read and 1 for one that was not. In the second case it leaves
// before touching totals, so the summary covers only files that were read.
int Survey(const char* path, const PRCModelG_ExactGeometryOptions& given, bool details, Totals& totals)
{
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The clock starts once the bytes are in memory, so the seconds printed cover parsing, building,
  // meshing and comparing but not the disk.
  const auto started = std::chrono::steady_clock::now();
  std::shared_ptr<PRCBase_Model> model;
  try {
    PRCRM_Parser parser(Base_ByteView(bytes.data(), bytes.size()));
    parser.SetReadGeometry(true);
    model = parser.Parse();
  } catch (const std::exception& e) {
    std::printf("%s: does not read: %s\n", path, e.what());
    return 1;
  }
  if (!model) {
    std::printf("%s: does not read\n", path);
    return 1;
  }
  // The visitor stores plain pointers to items inside the model, so model has to outlive visitor
  // and entries; it is held until Survey returns.
  Items visitor;
  for (const PRCBase_FileStructureRecord& record : model->file_structures) {
    if (const auto* tree = PRCSchema_As<PRCSchema_ASM_FileStructureTree>(record.tree)) {
      for (const PRCSchema_Handle& part : tree->part_definitions) {
        if (part) {
          part->Accept(visitor);
        }
      }
    }
  }
  const PRCModelG_ExactGeometry geometry(*model, given);
  struct Entry {
    Item item;
    std::shared_ptr<PRCModelG_ExactBody> body;
  };
  std::vector<Entry> entries;
  for (const Item& item : visitor.items) {
    const PRCSchema_TOPO_Context* context = geometry.ContextOf(item.item->body.get());
    // Items without a context or without faces drop out here and count neither as parts nor as
    // B-rep only.
    if (!context || !HasFaces(item.item->body)) {
      continue;
    }
    auto body = std::make_shared<PRCModelG_ExactBody>(item.item->body, *context, std::array<double, 3>{1, 1, 1},
                                                      std::nullopt, geometry.Options(), item.item);
    // Meshed for the comparison whether or not the item has a tessellation: no fall-back here.
    geometry.File()->Add(body, true, false);
    entries.push_back({item, body});
  }
  std::size_t built = 0, faces = 0, faithful = 0, parts = 0, exactOnly = 0, exactTriangles = 0, ownTriangles = 0;
  for (Entry& e : entries) {
    ModelData_IndexedTriangleSet set;
    e.body->Mesh(set);
    const PRCModelG_ShapeCounts& counts = e.body->Counts();
    built += counts.faces;
    // Stored faces are the built and the skipped ones together: 98 built and 2 skipped are
    // reported as 98/100.
    faces += counts.faces + counts.skipped_faces;
    // Failures are gathered before the test for a tessellation, so items with nothing to compare
    // against still count in the table of causes.
    for (const PRCModelG_FaceFailure& f : e.body->Failures()) {
      ++totals.failures[Key(f.stage, f.cause, f.kind)];
      if (details) {
        std::printf("  %s: face %u (%s): %s: %s\n", e.body->Item().c_str(), f.face, f.kind, f.stage, f.cause);
      }
    }
    const Figures own = OwnFigures(e.item.tessellation);
    // Such a body has already added to the face figures; it is only left out of the faithful
    // share.
    if (own.triangles == 0) {
      ++exactOnly;
      continue;
    }
    ++parts;
    Figures exact;
    if (!set.IsNull() && !set.Indices().empty()) {
      AddTriangles(exact, set.Coordinates().data(), set.Coordinates().size() / 3, set.Indices().data(),
                   set.Indices().size());
    }
    const double diagonal = std::sqrt(own.box.SquareExtent());
    // Starts at the full diagonal, so that a body whose mesh gave no triangles counts as 100 % off
    // instead of as a perfect match.
    double worst = diagonal;
    if (!exact.box.IsVoid()) {
      double x0, y0, z0, x1, y1, z1, a0, b0, c0, a1, b1, c1;
      exact.box.Get(x0, y0, z0, x1, y1, z1);
      own.box.Get(a0, b0, c0, a1, b1, c1);
      // The largest gap between matching sides of the two boxes, over the lower and upper bounds
      // of x, y and z. One stray face reaching outwards is enough to raise it.
      worst = std::max({std::abs(x0 - a0), std::abs(y0 - b0), std::abs(z0 - c0), std::abs(x1 - a1), std::abs(y1 - b1),
                        std::abs(z1 - c1)});
    }
    exactTriangles += exact.triangles;
    ownTriangles += own.triangles;
    // With a diagonal of 200 a side may be off by 2; in the area test below, an own area of 1000
    // accepts 970 to 1030. Both limits are inclusive, and a part must pass both tests to count as
    // faithful.
    const bool boxOk = worst <= 0.01 * diagonal;
    const bool areaOk = std::abs(exact.area - own.area) <= 0.03 * own.area;
    faithful += boxOk && areaOk ? 1 : 0;
    if (details && !(boxOk && areaOk)) {
      std::printf("  %s: not faithful: box off by %.2f %% of the diagonal, area %.1f %% of its own (%zu of %zu "
                  "faces, %zu triangles against %zu)\n",
                  e.body->Item().c_str(), 100 * worst / diagonal, own.area > 0 ? 100 * exact.area / own.area : 0.0,
                  static_cast<std::size_t>(counts.faces), static_cast<std::size_t>(counts.faces + counts.skipped_faces),
                  exact.triangles, own.triangles);
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const char* name = std::strrchr(path, '/') ? std::strrchr(path, '/') + 1 : path;
  std::printf("%-60s faces %6zu/%-6zu parts faithful %3zu/%-3zu B-rep only %3zu  %6.2f s", name, built, faces, faithful,
              parts, exactOnly, seconds);
  if (parts > 0) {
    std::printf("  triangles %zu (own %zu)", exactTriangles, ownTriangles);
  }
  std::printf("\n");
  // Pushes the line out before the next file starts, so progress shows even when the output goes
  // to a file or pipe.
  std::fflush(stdout);
  ++totals.files;
  totals.built += built;
  totals.faces += faces;
  totals.faithful += faithful;
  totals.parts += parts;
  totals.exactOnly += exactOnly;
  return 0;
}

} // namespace
} // namespace quarn::internal

int main(int argc, char** argv)
{
  using namespace quarn::internal;
  PRCModelG_ExactGeometryOptions options;
  bool details = false;
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
      // The increment also steps over the value, so it is not taken for a file name in the next
      // round.
      options.threads = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else if (std::strcmp(argv[i], "--deflection") == 0 && i + 1 < argc) {
      options.mesh_deflection = std::strtod(argv[++i], nullptr);
    } else if (std::strcmp(argv[i], "--angle") == 0 && i + 1 < argc) {
      options.mesh_angle = std::strtod(argv[++i], nullptr);
    } else if (std::strcmp(argv[i], "--details") == 0) {
      details = true;
    } else {
      files.push_back(argv[i]);
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: %s [--threads N] [--deflection D] [--angle A] [--details] FILE...\n", argv[0]);
    return 2;
  }
  Totals totals;
  int status = 0;
  for (const char* file : files) {
    // The or keeps a 1 from any unreadable file as the exit status while the remaining files are
    // still surveyed. Status 2 is kept for a call without files.
    status |= Survey(file, options, details, totals);
  }
  std::printf("\n%zu files: faces built %zu of %zu (%.2f %%), parts faithful %zu of %zu (%.1f %%), %zu B-rep-only "
              "items\n",
              totals.files, totals.built, totals.faces, totals.faces ? 100.0 * totals.built / totals.faces : 100.0,
              totals.faithful, totals.parts, totals.parts ? 100.0 * totals.faithful / totals.parts : 100.0,
              totals.exactOnly);
  if (!totals.failures.empty()) {
    std::vector<std::pair<std::size_t, Key>> sorted;
    for (const auto& [key, count] : totals.failures) {
      sorted.emplace_back(count, key);
    }
    // The map hands its entries over in the order of stage, cause and kind, and the stable sort
    // keeps that order among equal counts, so the table comes out the same from run to run.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::printf("\nfaces not built, by stage, cause and face kind:\n");
    for (const auto& [count, key] : sorted) {
      // The cause is printed last because it is the one text column without a fixed width.
      std::printf("%6zu  %-9s  %-20s  %s\n", count, std::get<0>(key).c_str(), std::get<2>(key).c_str(),
                  std::get<1>(key).c_str());
    }
  }
  return status;
}
