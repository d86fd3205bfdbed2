/*
 * Builds Open CASCADE shapes from the exact geometry of PRC bodies, and meshes them on request.
 * PRCModelG_ExactGeometry maps each body to its topological context, which supplies the tolerance
 * and scale for a PRCModelG_ExactBody. That object builds its shape on first use, applies scale
 * and placement, and keeps the result for both Mesh and the B-rep provider. Open CASCADE failures
 * while transforming or meshing are caught here: they leave a null shape or an unfilled triangle
 * set.
 */
#include <PRCModelG_ExactGeometry.hxx>

#include <Base_Logger.hxx>
#include <PRCBase_Model.hxx>
#include <PRCModelG_Appearance.hxx>
#include <PRCModelG_ShapeBuilder.hxx>
#include <PRCSchema_ASM_FileStructureGeometry.hxx>
#include <PRCSchema_GRAPH_Style.hxx>
#include <PRCSchema_TOPO_Context.hxx>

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

#include <cmath>
#include <string>

namespace quarn::internal {

namespace {

// Angular deflection of exact-geometry meshes, in radians.
constexpr double AngularDeflection = 0.5;

// The 3×4 matrix of point ↦ scale · placement(point), row by row.
std::array<double, 12> HostMatrix(const std::array<double, 3>& scale,
                                  const std::optional<ModelData_Transformation>& placement)
{
  std::array<double, 12> m =
      placement ? placement->Matrix() : std::array<double, 12>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) {
      // The translation column is scaled too, since the scale applies after the placement: a scale
      // of 1000 turns a shift of 2 into 2000.
      m[4 * row + column] *= scale[row];
    }
  }
  return m;
}

// Whether the 3×3 block is a rotation (or mirror) times one factor.
bool IsSimilarity(const std::array<double, 12>& m)
{
  // The columns are the images of the axes. They must have equal lengths and be perpendicular: a
  // scale of (2, 2, 2) passes, (1, 1, 2) does not. Tolerances are relative, with n * n for the dot
  // products because these grow with the square of the length.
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
  // The comparison is exact; a matrix that is off by rounding just takes the similarity path.
  static const std::array<double, 12> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  return m == identity;
}

void LogFaces(const PRCModelG_ShapeCounts& counts)
{
  if (counts.skipped_faces == 0) {
    return;
  }
  // `faces` counts the built ones, so the total is the sum: 97 built and 3 skipped read "3 of
  // 100".
  const std::string message = "PRC exact geometry: " + std::to_string(counts.skipped_faces) + " of " +
                              std::to_string(counts.faces + counts.skipped_faces) + " faces of a body not built (" +
                              std::to_string(counts.unsupported_faces) + " on surfaces without a counterpart)";
  Base_LogIfAccepted(4, Base_UTF16String(message.c_str()),
                     Base_LoggerLocationInfo(__FILE__, "PRCModelG_ExactBody::Shape", __LINE__));
}

} // namespace

PRCModelG_ExactGeometry::PRCModelG_ExactGeometry(const PRCBase_Model& model,
                                                 const PRCModelG_ExactGeometryOptions& options)
    : myOptions(options)
{
  // The map holds plain pointers into the model, which must therefore outlive this object. A body
  // listed in several contexts keeps the first one, because emplace does not overwrite.
  for (const PRCBase_FileStructureRecord& record : model.file_structures) {
    const auto* geometry = PRCSchema_As<PRCSchema_ASM_FileStructureGeometry>(record.geometry_section);
    if (!geometry) {
      continue;
    }
    for (const PRCSchema_Handle& c : geometry->contexts) {
      if (const auto* context = PRCSchema_As<PRCSchema_TOPO_Context>(c)) {
        for (const PRCSchema_Handle& body : context->bodies) {
          myContexts.emplace(body.get(), context);
        }
      }
    }
  }
}

const PRCSchema_TOPO_Context* PRCModelG_ExactGeometry::ContextOf(const PRCSchema_BaseEntity* body) const
{
  const auto it = myContexts.find(body);
  return it == myContexts.end() ? nullptr : it->second;
}

PRCModelG_ExactBody::PRCModelG_ExactBody(const PRCSchema_Handle& body, const PRCSchema_TOPO_Context& context,
                                         const std::array<double, 3>& scale,
                                         const std::optional<ModelData_Transformation>& placement,
                                         const PRCModelG_ExactGeometryOptions& options)
    : myBody(body), myTolerance(context.tolerance),
      myContextScale(context.have_scale && std::isfinite(context.scale) && context.scale > 0 ? context.scale : 1),
      myScale(scale), myPlacement(placement), myOptions(options)
{
}

const TopoDS_Shape& PRCModelG_ExactBody::Shape()
{
  if (myBuilt) {
    return myShape;
  }
  // Set before the work starts, so that a body that fails is not tried again: later calls return
  // the null shape.
  myBuilt = true;
  // The context's scale takes its bodies' coordinates into the item's (1000 in files whose bodies are
  // in metres and whose tessellations in millimetres).
  PRCModelG_ShapeBuilder builder(myTolerance, myContextScale);
  TopoDS_Shape shape = builder.Build(myBody);
  myCounts = builder.Counts();
  LogFaces(myCounts);
  // The source entity is no longer needed once the shape is built; the flag above keeps a later
  // call from using the empty handle.
  myBody.reset();
  if (shape.IsNull()) {
    return myShape;
  }
  try {
    const std::array<double, 12> m = HostMatrix(myScale, myPlacement);
    if (IsIdentity(m)) {
      myShape = shape;
    } else if (IsSimilarity(m)) {
      // gp_Trsf holds only rotation, mirroring, translation and one uniform scale, so other
      // matrices need the general transformation below.
      gp_Trsf trsf;
      trsf.SetValues(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11]);
      myShape = BRepBuilderAPI_Transform(shape, trsf, true).Shape();
    } else {
      gp_GTrsf trsf;
      for (int row = 1; row <= 3; ++row) {
        for (int column = 1; column <= 4; ++column) {
          // Open CASCADE counts rows and columns from 1: row 2, column 4 is m[7].
          trsf.SetValue(row, column, m[4 * (row - 1) + column - 1]);
        }
      }
      myShape = BRepBuilderAPI_GTransform(shape, trsf, true).Shape();
    }
  } catch (const Standard_Failure&) {
    // No shape is better than one left in the wrong place or size.
    myShape.Nullify();
  } catch (const std::exception&) {
    myShape.Nullify();
  }
  return myShape;
}

void PRCModelG_ExactBody::Mesh(ModelData_IndexedTriangleSet& set)
{
  const TopoDS_Shape& shape = Shape();
  if (shape.IsNull()) {
    return;
  }
  try {
    Bnd_Box box;
    BRepBndLib::Add(shape, box);
    if (box.IsVoid()) {
      return;
    }
    const double diagonal = std::sqrt(box.SquareExtent());
    // File units to host units: the scale that applies to the body's lengths.
    const double unit = std::abs(myScale[0]) > 0 ? std::abs(myScale[0]) : 1;
    // A deflection from the options is in file units. Otherwise the larger of ten tolerances and a
    // thousandth of the diagonal is taken: tolerance 0.001 and diagonal 100, with both scales 1,
    // give max(0.01, 0.1) = 0.1.
    double deflection = myOptions.mesh_deflection > 0
                            ? myOptions.mesh_deflection * unit
                            : std::max(10 * myTolerance * myContextScale * unit, 1e-3 * diagonal);
    // Written as a negation so that NaN, for which comparisons are false, also falls back to the
    // diagonal.
    if (!(deflection > 0) || !std::isfinite(deflection)) {
      deflection = 1e-3 * diagonal;
    }
    // The mesher stores its triangles on the faces of the shape, where the loop below picks them
    // up. The deflection is absolute, not relative to edge size.
    BRepMesh_IncrementalMesh mesher(shape, deflection, false, AngularDeflection, false);
    Base_Vector<double> points;
    Base_Vector<double> normals;
    Base_Vector<std::int32_t> indices;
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
      // Each face appends its own nodes, so faces meeting at a sharp edge keep separate normals
      // there. Node numbers start at 1 within a face: with 4 points already stored, triangle (1,
      // 2, 3) becomes (4, 5, 6).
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
        // Swapping two corners turns the winding round, to agree with the normals reversed above.
        if (reversed) {
          std::swap(b, c);
        }
        indices.insert(indices.end(), {base + a - 1, base + b - 1, base + c - 1});
      }
    }
    // The set is filled only after the last face, so a failure in the loop adds nothing to it.
    // Points and normals were appended in pairs, which lets one index list serve both.
    set.AddCoordinates(points.data(), points.size() / 3, indices.data(), indices.size());
    set.AddNormals(normals.data(), normals.size() / 3, indices.data(), indices.size());
  } catch (const Standard_Failure&) {
  } catch (const std::exception&) {
  }
}

PRCModelG_BRepProvider::PRCModelG_BRepProvider(std::shared_ptr<PRCModelG_ExactBody> body, const PRCSchema_Handle& style)
    : myBody(std::move(body)), myStyle(style)
{
}

void PRCModelG_BRepProvider::FeedBodies(ModelData_BRepRepresentation& representation)
{
  if (!myBody) {
    return;
  }
  ModelData_BRepBody body;
  body.shape = myBody->Shape();
  // Without a style the body keeps its default appearance.
  if (const auto* style = PRCSchema_As<PRCSchema_GRAPH_Style>(myStyle)) {
    body.appearance = PRCModelG_AppearanceOf(*style);
  }
  representation.Add(body);
  // Each provider feeds its body once: a second call finds no body and adds nothing. Other holders
  // of the shared body still have its shape.
  myBody.reset();
}

} // namespace quarn::internal
