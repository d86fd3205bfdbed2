// Open CASCADE reading a STEP file and meshing its solids and shells as quarn meshes exact geometry (a
// chord of 5e-4 of each one's diagonal, 20 degrees, one thread): the yardstick of scripts/exact-bench.
//
//   QuarnStepMesh FILE.step  prints "triangles N"

#include <BRepBndLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Message.hxx>
#include <Message_PrinterOStream.hxx>
#include <Poly_Triangulation.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <cstdio>

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE.step\n", argv[0]);
    return 2;
  }
  Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
  STEPControl_Reader reader;
  if (reader.ReadFile(argv[1]) != IFSelect_RetDone) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  reader.TransferRoots();
  const TopoDS_Shape shape = reader.OneShape();
  std::size_t triangles = 0;
  for (const TopAbs_ShapeEnum kind : {TopAbs_SOLID, TopAbs_SHELL}) {
    for (TopExp_Explorer e(shape, kind, kind == TopAbs_SHELL ? TopAbs_SOLID : TopAbs_SHAPE); e.More(); e.Next()) {
      Bnd_Box box;
      BRepBndLib::Add(e.Current(), box);
      if (box.IsVoid()) {
        continue;
      }
      BRepMesh_IncrementalMesh mesh(e.Current(), 5e-4 * std::sqrt(box.SquareExtent()), false, 20 * M_PI / 180, false);
      for (TopExp_Explorer f(e.Current(), TopAbs_FACE); f.More(); f.Next()) {
        TopLoc_Location location;
        const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(TopoDS::Face(f.Current()), location);
        triangles += t.IsNull() ? 0 : static_cast<std::size_t>(t->NbTriangles());
      }
    }
  }
  std::printf("triangles %zu\n", triangles);
  return 0;
}
