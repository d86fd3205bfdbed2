/*
 * Gathers the figures in a single walk of the model: a visitor writes straight into the summary
 * that Of returns. Counts grow on first visits only, while the bounding box grows on every
 * placement, so a part placed twice adds its triangles once and its points to the box twice.
 */
#include <ModelData_ModelSummary.hxx>

#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_ModelVisitor.hxx>

#include <algorithm>

namespace quarn {
namespace {

class SummaryVisitor : public ModelData_ModelVisitor
{
public:
  explicit SummaryVisitor(ModelData_ModelSummary& summary) : mySummary(summary) {}

  bool VisitEnter(const Handle(ModelData_Instance) &, const ModelData_Transformation&, bool isFirstVisit) override
  {
    mySummary.instances += isFirstVisit ? 1 : 0;
    // Content is entered on repeated visits too, because another placement can enlarge the box.
    return true;
  }

  bool VisitEnter(const Handle(ModelData_Assembly) &, const ModelData_Transformation&, bool isFirstVisit) override
  {
    mySummary.assemblies += isFirstVisit ? 1 : 0;
    return true;
  }

  void VisitPart(const Handle(ModelData_Part) & part, const ModelData_Transformation& world, bool isFirstVisit) override
  {
    if (isFirstVisit) {
      ++mySummary.parts;
      mySummary.distinct_parts.push_back(part);
    }
    for (const auto& representation : part->Representations()) {
      for (const auto& shape : representation.Get()) {
        const ModelData_IndexedTriangleSet triangles(shape);
        if (isFirstVisit) {
          // Counted before the null test, so a shape that yields no triangle set still counts as a
          // mesh.
          ++mySummary.meshes;
          if (!triangles.IsNull()) {
            mySummary.triangles += triangles.NumberOfTriangles();
            mySummary.points += triangles.NumberOfPoints();
          }
        }
        if (!triangles.IsNull()) {
          AddToBox(triangles, world);
        }
      }
    }
  }

private:
  void AddToBox(const ModelData_IndexedTriangleSet& triangles, const ModelData_Transformation& world)
  {
    auto& box = mySummary.box;
    const std::size_t count = triangles.NumberOfPoints();
    for (std::size_t i = 0; i < count; ++i) {
      const gp_XYZ p = world.Transformed(triangles.Point(i));
      // The first point sets both corners. Starting from the zeros would wrongly draw the origin
      // in: a lone point at 5 would give 0 to 5.
      if (!mySummary.has_box) {
        box = {p.X(), p.Y(), p.Z(), p.X(), p.Y(), p.Z()};
        mySummary.has_box = true;
        continue;
      }
      for (int axis = 0; axis < 3; ++axis) {
        // Coord counts from 1, the array from 0: for y, axis is 1, the coordinate is Coord(2), and
        // the slots are 1 and 4.
        const double v = p.Coord(axis + 1);
        box[static_cast<std::size_t>(axis)] = std::min(box[static_cast<std::size_t>(axis)], v);
        box[static_cast<std::size_t>(axis + 3)] = std::max(box[static_cast<std::size_t>(axis + 3)], v);
      }
    }
  }

  ModelData_ModelSummary& mySummary;
};

} // namespace

ModelData_ModelSummary ModelData_ModelSummary::Of(const ModelData_Model& model)
{
  ModelData_ModelSummary summary;
  SummaryVisitor visitor(summary);
  model.Accept(visitor);
  return summary;
}

} // namespace quarn
