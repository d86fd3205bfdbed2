/*
 * Walks a model once and gathers its element counts, its distinct parts with their vertex sets,
 * and the world box of its triangle sets. `Of` owns the summary and lends it to a visitor, which
 * fills it while Accept drives the walk. The first visit to a part feeds its representations,
 * counts their sets and records a box in the part's own coordinates; that visit and each later one
 * then place the part in the world box. One index per distinct part ties the map, the summary's
 * three part lists and the local boxes together. Past the placement limit the visitor stops
 * recording, and `Of` raises instead of returning partial figures.
 */
#include <ModelData_ModelSummary.hxx>

#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_ModelVisitor.hxx>
#include <ModelData_PointSet.hxx>
#include <ModelData_PolylineSet.hxx>

#include <algorithm>
#include <string>
#include <unordered_map>

namespace quarn {

ModelData_SummaryLimitError::~ModelData_SummaryLimitError() = default;

namespace {

using Box = std::array<double, 6>;

void Extend(std::optional<Box>& box, const gp_XYZ& p)
{
  // The first point becomes both minimum and maximum, so an empty optional means "no point yet"
  // and no sentinel values can leak into a box.
  if (!box) {
    box = Box{p.X(), p.Y(), p.Z(), p.X(), p.Y(), p.Z()};
    return;
  }
  for (int axis = 0; axis < 3; ++axis) {
    // gp_XYZ counts its coordinates from 1, the box from 0; the maximum of an axis sits three
    // places after its minimum.
    const double v = p.Coord(axis + 1);
    (*box)[static_cast<std::size_t>(axis)] = std::min((*box)[static_cast<std::size_t>(axis)], v);
    (*box)[static_cast<std::size_t>(axis) + 3] = std::max((*box)[static_cast<std::size_t>(axis) + 3], v);
  }
}

// Whether each row of the linear part has at most one non-zero entry: such a map takes a box to the
// box of the mapped corners exactly (each coordinate is one monotonic function of one coordinate),
// so that a placement need not map every point.
bool MapsBoxesToBoxes(const ModelData_Transformation& t)
{
  // The nine entries are read row by row. A quarter turn about z has the rows (0, -1, 0), (1, 0,
  // 0), (0, 0, 1) and passes; an eighth of a turn has two non-zero entries in its first row and
  // fails, because the box of its turned corners could be larger than the box of the turned
  // points. The comparison with 0.0 is exact, so a tiny rounding residue only sends the part down
  // the slower path.
  const auto& r = t.RotationPart();
  for (int row = 0; row < 3; ++row) {
    int nonZero = 0;
    for (int column = 0; column < 3; ++column) {
      nonZero += r[static_cast<std::size_t>(row * 3 + column)] != 0.0 ? 1 : 0;
    }
    if (nonZero > 1) {
      return false;
    }
  }
  return true;
}

// Fills the summary during one walk. It keeps references to the summary and the limits, so both
// must outlive it, as they do inside `Of`.
class SummaryVisitor : public ModelData_ModelVisitor
{
public:
  SummaryVisitor(ModelData_ModelSummary& summary, const ModelData_SummaryLimits& limits)
      : mySummary(summary), myLimits(limits)
  {
  }

  bool VisitEnter(const Handle(ModelData_Instance) &, const ModelData_Transformation&, bool isFirstVisit) override
  {
    // Only instances count towards the limit, repeated ones each time. With a limit of 2 the third
    // entry is refused, before it touches the instance count or the depth.
    if (++myPlacements > myLimits.max_placements) {
      myOverLimit = true;
      return false; // the walk then unwinds without going deeper
    }
    mySummary.instances += isFirstVisit ? 1 : 0;
    // myDepth is the length of the current chain of instances, and the summary keeps its peak;
    // VisitLeave takes the step back.
    mySummary.depth = std::max(mySummary.depth, ++myDepth);
    return true;
  }

  void VisitLeave(const Handle(ModelData_Instance) &) override
  {
    // VisitLeave also follows a refused entry, which never raised myDepth; without the second test
    // that call would take off a level that was not added.
    if (myDepth > 0 && !myOverLimit) {
      --myDepth;
    }
  }

  bool VisitEnter(const Handle(ModelData_Assembly) &, const ModelData_Transformation&, bool isFirstVisit) override
  {
    // The walk still goes on to siblings and further roots after the limit is passed, so each
    // callback has to turn them away itself.
    if (myOverLimit) {
      return false;
    }
    mySummary.assemblies += isFirstVisit ? 1 : 0;
    return true;
  }

  void VisitPart(const Handle(ModelData_Part) & part, const ModelData_Transformation& world, bool isFirstVisit) override
  {
    // This must precede the lookup below: a part first met after the limit is never registered,
    // and a later visit to it would make `at` throw.
    if (myOverLimit) {
      return;
    }
    if (isFirstVisit) {
      AddPart(part);
    }
    // The first visit has just registered the part, so the index exists for every visit that gets
    // here.
    const std::size_t index = myPartIndex.at(part.get());
    if (MapsBoxesToBoxes(world)) {
      // A part without triangle points has no local box and adds nothing to the world box.
      if (const auto& local = myLocalBoxes[index]) {
        const Box& b = *local;
        // Each bit of `corner` chooses minimum or maximum on one axis: corner 5 (binary 101) takes
        // xmax, ymin, zmax. All eight are mapped because a mirroring or a quarter turn can swap
        // which corner is lowest.
        for (int corner = 0; corner < 8; ++corner) {
          Extend(myBox,
                 world.Transformed(gp_XYZ(b[(corner & 1) ? 3 : 0], b[(corner & 2) ? 4 : 1], b[(corner & 4) ? 5 : 2])));
        }
      }
      return;
    }
    // Under any other transformation the box of the mapped corners could be too large, so every
    // point is mapped, at a cost that grows with each placement of the part.
    for (const ModelData_MeshSummary& mesh : mySummary.distinct_part_meshes[index]) {
      if (!mesh.is_triangle_set) {
        continue;
      }
      const ModelData_IndexedTriangleSet triangles(mesh.set);
      for (std::size_t i = 0; i < mesh.points; ++i) {
        Extend(myBox, world.Transformed(triangles.Point(i)));
      }
    }
  }

  bool OverLimit() const { return myOverLimit; }
  const std::optional<Box>& WorldBox() const { return myBox; }

private:
  void AddPart(const Handle(ModelData_Part) & part)
  {
    Base_Vector<ModelData_MeshSummary> meshes;
    Base_Vector<ModelData_LineSetSummary> lineSets;
    std::optional<Box> local;
    for (const auto& representation : part->Representations()) {
      for (const ModelData_PolyVertexSet& shape : representation.Get()) {
        mySummary.construction_sets += shape.IsConstruction() ? 1 : 0;
        // Polyline and point sets go to their own list and stay out of the mesh counts and the
        // box.
        if (AddLineSet(shape, lineSets)) {
          continue;
        }
        ModelData_MeshSummary mesh;
        mesh.set = shape;
        const ModelData_IndexedTriangleSet triangles(shape);
        // A set of some other kind is still listed and counted as a mesh, with no triangles, no
        // points and is_triangle_set false, which VisitPart tests before it reads points.
        if (!triangles.IsNull()) {
          mesh.is_triangle_set = true;
          mesh.triangles = triangles.NumberOfTriangles();
          mesh.points = triangles.NumberOfPoints();
          // The search ends at the first corner that has a colour; a set without coloured corners
          // is scanned to its end and keeps an empty optional.
          for (std::size_t corner = 0; corner < triangles.NumberOfCorners(); ++corner) {
            ModelData_Color color;
            if (triangles.CornerColor(corner, color)) {
              mesh.color = color;
              break;
            }
          }
          for (std::size_t i = 0; i < mesh.points; ++i) {
            Extend(local, triangles.Point(i));
          }
          mySummary.reversed_triangle_sets += triangles.IsReversed() ? 1 : 0;
        }
        ++mySummary.meshes;
        mySummary.triangles += mesh.triangles;
        mySummary.points += mesh.points;
        meshes.push_back(std::move(mesh));
      }
    }
    ++mySummary.parts;
    // The size before the push is the index the part is about to get: 0 for the first part. The
    // four pushes below must stay together, one entry per list even when it is empty, or the index
    // would pair a part with another's meshes or box.
    myPartIndex.emplace(part.get(), mySummary.distinct_parts.size());
    mySummary.distinct_parts.push_back(part);
    mySummary.distinct_part_meshes.push_back(std::move(meshes));
    mySummary.distinct_part_line_sets.push_back(std::move(lineSets));
    myLocalBoxes.push_back(local);
  }

  // Counts a polyline set or a point set into `lineSets`; false for a set of another kind.
  bool AddLineSet(const ModelData_PolyVertexSet& shape, Base_Vector<ModelData_LineSetSummary>& lineSets)
  {
    ModelData_LineSetSummary line;
    line.set = shape;
    ModelData_Color color;
    // Each view is null unless the set is of its kind, so the two tests sort the set without a
    // separate type query.
    if (const ModelData_PolylineSet polylines(shape); !polylines.IsNull()) {
      line.polylines = polylines.NumberOfPolylines();
      line.points = polylines.NumberOfPoints();
      if (polylines.PointColor(0, color)) {
        line.color = color;
      }
      ++mySummary.polyline_sets;
      mySummary.polylines += line.polylines;
      mySummary.polyline_points += line.points;
    } else if (const ModelData_PointSet points(shape); !points.IsNull()) {
      line.is_point_set = true;
      line.points = points.NumberOfPoints();
      if (points.PointColor(0, color)) {
        line.color = color;
      }
      ++mySummary.point_sets;
      mySummary.point_set_points += line.points;
    } else {
      return false;
    }
    lineSets.push_back(std::move(line));
    return true;
  }

  ModelData_ModelSummary& mySummary;
  const ModelData_SummaryLimits& myLimits;
  std::unordered_map<const ModelData_Part*, std::size_t> myPartIndex;
  Base_Vector<std::optional<Box>> myLocalBoxes; // per distinct part, in its own coordinates
  std::optional<Box> myBox;
  std::size_t myPlacements = 0;
  std::size_t myDepth = 0;
  bool myOverLimit = false;
};

} // namespace

ModelData_ModelSummary ModelData_ModelSummary::Of(const ModelData_Model& model, const ModelData_SummaryLimits& limits)
{
  ModelData_ModelSummary summary;
  SummaryVisitor visitor(summary, limits);
  model.Accept(visitor);
  // The test comes before anything is handed out, since the counts of a walk cut short would be
  // too low.
  if (visitor.OverLimit()) {
    throw ModelData_SummaryLimitError(
        Base_UTF16String("the assembly tree places more than " + std::to_string(limits.max_placements) +
                         " occurrences (assemblies reused within each other); refusing to walk it"));
  }
  if (const auto& box = visitor.WorldBox()) {
    summary.has_box = true;
    summary.box = *box;
  }
  return summary;
}

} // namespace quarn
