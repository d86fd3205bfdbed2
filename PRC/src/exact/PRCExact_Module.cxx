// The modeling module's table: building a body's shape (placed and scaled for the host) and meshing it.

#include <PRCExact_FaceRepair.hxx>
#include <PRCExact_ShapeBuilder.hxx>
#include <PRCModelG_ExactModule.hxx>

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>

namespace quarn::internal {

namespace {

// Default meshing of exact geometry, no coarser than the files' own tessellations of the same items on
// the dev corpus (where they carry one, the exact meshes have at least as many triangles): a chord
// within 5e-4 of the body's diagonal and 20 degrees.
constexpr double DefaultDeflection = 5e-4;
constexpr double DefaultAngle = 20 * M_PI / 180;

// Whether the 3×3 block is a rotation (or mirror) times one factor.
bool IsSimilarity(const std::array<double, 12>& m)
{
  const gp_XYZ c0(m[0], m[4], m[8]), c1(m[1], m[5], m[9]), c2(m[2], m[6], m[10]);
  const double n = c0.Modulus();
  if (n < 1e-300) {
    return false;
  }
  const double tol = 1e-9 * n * n;
  return std::abs(c1.Modulus() - n) < 1e-9 * n && std::abs(c2.Modulus() - n) < 1e-9 * n && std::abs(c0.Dot(c1)) < tol &&
         std::abs(c0.Dot(c2)) < tol && std::abs(c1.Dot(c2)) < tol;
}

bool IsIdentity(const std::array<double, 12>& m)
{
  static const std::array<double, 12> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  return m == identity;
}

TopoDS_Shape Placed(const TopoDS_Shape& shape, const std::array<double, 12>& m)
{
  if (IsIdentity(m)) {
    return shape;
  }
  if (IsSimilarity(m)) {
    gp_Trsf trsf;
    trsf.SetValues(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11]);
    return BRepBuilderAPI_Transform(shape, trsf, true).Shape();
  }
  gp_GTrsf trsf;
  for (int row = 1; row <= 3; ++row) {
    for (int column = 1; column <= 4; ++column) {
      trsf.SetValue(row, column, m[4 * (row - 1) + column - 1]);
    }
  }
  return BRepBuilderAPI_GTransform(shape, trsf, true).Shape();
}

void Build(const PRCModelG_ExactShapeRequest& request) noexcept
{
  request.shape->Nullify();
  *request.counts = PRCModelG_ShapeCounts();
  *request.has_edges = false;
  try {
    PRCExact_ShapeBuilder builder(request.tolerance, request.context_scale);
    const TopoDS_Shape shape = builder.Build(*request.body);
    *request.counts = builder.Counts();
    if (request.failures) {
      request.failures->assign(builder.Failures().begin(), builder.Failures().end());
    }
    if (shape.IsNull()) {
      return;
    }
    *request.shape = Placed(shape, request.matrix);
    *request.has_edges = !request.shape->IsNull() && TopExp_Explorer(*request.shape, TopAbs_EDGE).More();
  } catch (const Standard_Failure&) {
    request.shape->Nullify();
    *request.has_edges = false;
  } catch (const std::exception&) {
    request.shape->Nullify();
    *request.has_edges = false;
  }
}

bool Mesh(const PRCModelG_ExactMeshRequest& request) noexcept
{
  try {
    const TopoDS_Shape& shape = *request.shape;
    // The body's size from its edges: a face's own box comes from its surface over the span of its
    // parameter-space curves, which a stray curve can make millions of times the body.
    Bnd_Box box;
    for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next()) {
      BRepBndLib::Add(e.Current(), box, false);
    }
    if (box.IsVoid()) {
      BRepBndLib::Add(shape, box);
    }
    if (box.IsVoid()) {
      return false;
    }
    const double diagonal = std::sqrt(box.SquareExtent());
    double deflection =
        request.mesh_deflection > 0 ? request.mesh_deflection * request.unit : DefaultDeflection * diagonal;
    if (!(deflection > 0) || !std::isfinite(deflection)) {
      deflection = DefaultDeflection * diagonal;
    }
    // A deflection far below the body's size would make millions of triangles: at least 1e-6 of it.
    deflection = std::max(deflection, 1e-6 * diagonal);
    const double angle = request.mesh_angle > 0 ? std::clamp(request.mesh_angle, 1e-3, M_PI / 2) : DefaultAngle;
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
      if (PRCExact_WindsRoundItsSurface(TopoDS::Face(e.Current()))) {
        return false;
      }
    }
    BRepMesh_IncrementalMesh mesher(shape, deflection, false, angle, false);
    Base_Vector<double>& points = *request.points;
    Base_Vector<double>& normals = *request.normals;
    Base_Vector<std::int32_t>& indices = *request.indices;
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
      const TopoDS_Face& face = TopoDS::Face(e.Current());
      TopLoc_Location location;
      const Handle(Poly_Triangulation) triangulation = BRep_Tool::Triangulation(face, location);
      if (triangulation.IsNull() || triangulation->NbTriangles() == 0) {
        continue;
      }
      if (!triangulation->HasNormals()) {
        triangulation->ComputeNormals(); // along the face's own winding, before a reversal
      }
      const gp_Trsf& trsf = location.Transformation();
      const bool reversed = face.Orientation() == TopAbs_REVERSED;
      const auto base = static_cast<std::int32_t>(points.size() / 3);
      for (int i = 1; i <= triangulation->NbNodes(); ++i) {
        const gp_Pnt p = triangulation->Node(i).Transformed(trsf);
        points.insert(points.end(), {p.X(), p.Y(), p.Z()});
        gp_Dir n = triangulation->HasNormals() ? triangulation->Normal(i) : gp::DZ();
        n.Transform(trsf);
        if (reversed) {
          n.Reverse();
        }
        normals.insert(normals.end(), {n.X(), n.Y(), n.Z()});
      }
      for (int t = 1; t <= triangulation->NbTriangles(); ++t) {
        int a = 0, b = 0, c = 0;
        triangulation->Triangle(t).Get(a, b, c);
        if (reversed) {
          std::swap(b, c);
        }
        indices.insert(indices.end(), {base + a - 1, base + b - 1, base + c - 1});
      }
    }
    return true;
  } catch (const Standard_Failure&) {
  } catch (const std::exception&) {
  }
  return false;
}

const PRCModelG_ExactModuleTable Table{&Build, &Mesh};

} // namespace

} // namespace quarn::internal

extern "C" __attribute__((visibility("default"))) const quarn::internal::PRCModelG_ExactModuleTable*
QuarnPRCExact_Module()
{
  return &quarn::internal::Table;
}
