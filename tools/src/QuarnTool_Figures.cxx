#include <QuarnTool_Figures.hxx>

#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_ModelVisitor.hxx>

#include <algorithm>
#include <cmath>

namespace quarn::tool {

std::string QuarnTool_Name(const TCollection_ExtendedString& name)
{
  std::string text(static_cast<std::size_t>(name.LengthOfCString()), '\0');
  Standard_PCharacter buffer = text.data();
  const Standard_Integer written = name.ToUTF8CString(buffer);
  text.resize(static_cast<std::size_t>(std::max<Standard_Integer>(written, 0)));
  return text;
}

namespace {

using Box = std::array<double, 6>;

void Extend(std::optional<Box>& box, const gp_XYZ& p)
{
  if (!box) {
    box = Box{p.X(), p.Y(), p.Z(), p.X(), p.Y(), p.Z()};
    return;
  }
  for (int axis = 0; axis < 3; ++axis) {
    const double v = p.Coord(axis + 1);
    (*box)[static_cast<std::size_t>(axis)] = std::min((*box)[static_cast<std::size_t>(axis)], v);
    (*box)[static_cast<std::size_t>(axis) + 3] = std::max((*box)[static_cast<std::size_t>(axis) + 3], v);
  }
}

// Whether each row of the linear part has at most one non-zero entry: such a map takes a box to the
// box of the mapped corners exactly, so that a placement need not map every point.
bool MapsBoxesToBoxes(const ModelData_Transformation& t)
{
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

class FiguresVisitor : public ModelData_ModelVisitor
{
public:
  FiguresVisitor(QuarnTool_Figures& figures, const QuarnTool_Limits& limits) : myFigures(figures), myLimits(limits) {}

  bool VisitEnter(const Handle(ModelData_Instance) &, const ModelData_Transformation&, bool isFirstVisit) override
  {
    if (++myPlacements > myLimits.max_placements) {
      myOverLimit = true;
      return false; // the walk then unwinds without going deeper
    }
    myFigures.instances += isFirstVisit ? 1 : 0;
    myFigures.depth = std::max(myFigures.depth, ++myDepth);
    return true;
  }

  void VisitLeave(const Handle(ModelData_Instance) &) override
  {
    if (myDepth > 0 && !myOverLimit) {
      --myDepth;
    }
  }

  bool VisitEnter(const Handle(ModelData_Assembly) &, const ModelData_Transformation&, bool isFirstVisit) override
  {
    if (myOverLimit) {
      return false;
    }
    myFigures.assemblies += isFirstVisit ? 1 : 0;
    return true;
  }

  void VisitPart(const Handle(ModelData_Part) & part, const ModelData_Transformation& world, bool isFirstVisit) override
  {
    if (myOverLimit) {
      return;
    }
    if (isFirstVisit) {
      AddPart(part);
    }
    const std::size_t index = myFigures.part_index.at(part.get());
    if (MapsBoxesToBoxes(world)) {
      if (const auto& local = myLocalBoxes[index]) {
        const Box& b = *local;
        for (int corner = 0; corner < 8; ++corner) {
          Extend(myFigures.box,
                 world.Transformed(gp_XYZ(b[(corner & 1) ? 3 : 0], b[(corner & 2) ? 4 : 1], b[(corner & 4) ? 5 : 2])));
        }
      }
      return;
    }
    for (const QuarnTool_MeshFigures& mesh : myFigures.distinct_parts[index].meshes) {
      if (!mesh.is_triangle_set) {
        continue;
      }
      const ModelData_IndexedTriangleSet triangles(mesh.set);
      for (std::size_t i = 0; i < mesh.points; ++i) {
        Extend(myFigures.box, world.Transformed(triangles.Point(i)));
      }
    }
  }

  bool OverLimit() const { return myOverLimit; }

private:
  void AddPart(const Handle(ModelData_Part) & part)
  {
    QuarnTool_PartFigures figures;
    figures.part = part;
    std::optional<Box> local;
    for (const auto& representation : part->Representations()) {
      for (const ModelData_PolyVertexSet& shape : representation.Get()) {
        QuarnTool_MeshFigures mesh;
        mesh.set = shape;
        const ModelData_IndexedTriangleSet triangles(shape);
        if (!triangles.IsNull()) {
          mesh.is_triangle_set = true;
          mesh.triangles = triangles.NumberOfTriangles();
          mesh.points = triangles.NumberOfPoints();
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
        }
        ++myFigures.meshes;
        myFigures.triangles += mesh.triangles;
        myFigures.points += mesh.points;
        figures.meshes.push_back(std::move(mesh));
      }
    }
    ++myFigures.parts;
    myFigures.part_index.emplace(part.get(), myFigures.distinct_parts.size());
    myFigures.distinct_parts.push_back(std::move(figures));
    myLocalBoxes.push_back(local);
  }

  QuarnTool_Figures& myFigures;
  const QuarnTool_Limits& myLimits;
  std::vector<std::optional<Box>> myLocalBoxes; // per distinct part, in its own coordinates
  std::size_t myPlacements = 0;
  std::size_t myDepth = 0;
  bool myOverLimit = false;
};

} // namespace

QuarnTool_Figures QuarnTool_Figures::Of(const ModelData_Model& model, const QuarnTool_Limits& limits)
{
  QuarnTool_Figures figures;
  FiguresVisitor visitor(figures, limits);
  model.Accept(visitor);
  if (visitor.OverLimit()) {
    throw QuarnTool_Error("the assembly tree places more than " + std::to_string(limits.max_placements) +
                          " occurrences (assemblies reused within each other); refusing to walk it");
  }
  return figures;
}

} // namespace quarn::tool
