// Writes the small PRC files the end-to-end tests of quarn read, built bit by bit with the test bit
// writer and file builder, so that what each holds stands here in words:
//
// usage: quarn_make_fixture KIND OUT.prc
//   wire          a part of lines alone: a poly-wire item "sketch", red, of two polylines (the outline of
//                 the unit square in the z = 0 plane, closed, and its diagonal), and nothing else
//   plane         a part with a closed unit cube (item "body", grey) and a datum plane (item "A(9)", green,
//                 a 4 × 4 square through the cube's middle, at z = 0.5): the plane is construction geometry
//   inward-cube   a part with the unit cube wound inward (every triangle seen from outside runs clockwise)
//   nested-units  a model file in inches; its root occurrence says millimetres, the one below it inches;
//                 that one places the unit cube 2 units along x. Units are metadata: the cube spans x
//                 from 2 to 3 in the model's inches
//   far-cube      nested-units with the cube placed 1e38 inches along x: a number single precision holds,
//                 but not in millimetres

#include <PRCTest_BitWriter.hxx>
#include <PRCTest_FileBuilder.hxx>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using quarn::internal::test::BitWriter;
using quarn::internal::test::FileBuilder;
using quarn::internal::test::FileStructureLayout;

constexpr std::uint32_t ItemPlane = 235;
constexpr std::uint32_t ItemPolyBrep = 237;
constexpr std::uint32_t ItemPolyWire = 238;
constexpr std::uint32_t KindTriangles = 0x0002; // of a tessellation face

// Graphics given in full (not "as before"): no layer, the 1-based style `style` (0: none), shown.
BitWriter& Graphics(BitWriter& w, std::uint32_t style)
{
  return w.Boolean(false).Unsigned(0).Unsigned(style).Character(0x01).Character(0);
}

BitWriter& NoMarkups(BitWriter& w)
{
  return w.Unsigned(0).Unsigned(0).Unsigned(0).Unsigned(0);
}

// The globals: one colour and one style of that colour per entry of `colors`, styles numbered from 1.
BitWriter Globals(const std::vector<std::array<double, 3>>& colors)
{
  BitWriter w;
  w.Unsigned(0); // schema entries
  w.Typed(303).Content();
  w.Unsigned(0);              // referenced file structures
  w.Double(0).Double(0);      // tessellation chord height ratio, angle
  w.NullString().Unsigned(0); // fonts
  w.Unsigned(static_cast<std::uint32_t>(colors.size()));
  for (const auto& c : colors) {
    w.Double(c[0]).Double(c[1]).Double(c[2]);
  }
  w.Unsigned(0).Unsigned(0).Unsigned(0).Unsigned(0); // pictures, textures, materials, line patterns
  w.Unsigned(static_cast<std::uint32_t>(colors.size()));
  for (std::uint32_t k = 0; k < colors.size(); ++k) {
    w.Typed(701).RefContent("style");
    w.Double(1).Boolean(false).Unsigned(0); // line width, no picture, no line pattern
    w.Boolean(false).Unsigned(3 * k + 1);   // a colour: its first component, from 1
    w.Boolean(false).Boolean(false).Boolean(false).Boolean(false);
  }
  w.Unsigned(0).Unsigned(0); // fill patterns, coordinate systems
  return w.UserData();
}

struct Item {
  std::uint32_t code;
  std::string name;
  std::uint32_t style;        // 1-based, 0: none
  std::uint32_t tessellation; // 1-based in the tessellation section
};

void WriteItem(BitWriter& w, const Item& item)
{
  w.Typed(item.code).RefContent(item.name);
  Graphics(w, item.style);
  w.Unsigned(0).Unsigned(item.tessellation); // no local coordinate system
  if (item.code == ItemPolyBrep) {
    w.Boolean(true); // closed
  } else if (item.code == ItemPlane) {
    w.Boolean(false); // no B-rep data
  }
  w.UserData();
}

struct Occurrence {
  std::string name;
  std::uint32_t part = 0;          // 1-based, 0: none
  std::vector<std::uint32_t> sons; // 0-based
  double unit = 0;                 // 0: none from the CAD file
  std::array<double, 3> translation{0, 0, 0};
};

// A tree of one part definition holding `items`, and the occurrences; the first occurrence is the root.
BitWriter Tree(const std::string& partName, const std::vector<Item>& items, const std::vector<Occurrence>& occurrences)
{
  BitWriter w;
  w.Typed(304).Content();
  w.Unsigned(1).Typed(311).RefContent(partName);
  Graphics(w, 0);
  w.Double(0).Double(0).Double(0).Double(1).Double(1).Double(1); // bounding box
  w.Unsigned(static_cast<std::uint32_t>(items.size()));
  for (const Item& item : items) {
    WriteItem(w, item);
  }
  NoMarkups(w).Unsigned(0).UserData(); // no views
  w.Unsigned(static_cast<std::uint32_t>(occurrences.size()));
  for (const Occurrence& o : occurrences) {
    w.Typed(310).RefContent(o.name);
    Graphics(w, 0);
    w.Unsigned(o.part).Unsigned(0).Unsigned(0); // part, no prototype, no external data
    w.Unsigned(static_cast<std::uint32_t>(o.sons.size()));
    for (const std::uint32_t son : o.sons) {
      w.Unsigned(son);
    }
    w.Character(0).Boolean(o.unit > 0).Double(o.unit > 0 ? o.unit : 1).Character(0).Integer(0);
    const bool placed = o.translation != std::array<double, 3>{0, 0, 0};
    w.Boolean(placed);
    if (placed) {
      w.Typed(202).Character(0x01); // a Cartesian transformation that translates
      w.Double(o.translation[0]).Double(o.translation[1]).Double(o.translation[2]);
    }
    w.Unsigned(0); // references
    NoMarkups(w);
    w.Unsigned(0).Boolean(false).Unsigned(0).Unsigned(0); // views, filters, scenes
    w.UserData();
  }
  w.Typed(302).Content().Unsigned(0).Unsigned(1); // internal data: the root is occurrence 1
  return w.UserData();
}

// A triangle tessellation of `points` (x, y, z each) and `triangles` (point numbers), one face, normals
// to be made from the triangles.
void WriteTriangles(BitWriter& w, const std::vector<double>& points, const std::vector<std::uint32_t>& triangles)
{
  w.Typed(172).Boolean(false).Unsigned(static_cast<std::uint32_t>(points.size()));
  for (const double v : points) {
    w.Double(v);
  }
  w.Boolean(true).Boolean(false).Boolean(true); // faces, no loops, normals recalculated
  w.Character(0).Double(0.7);                   // crease angle: split the cube's normals at its edges
  w.Unsigned(0).Unsigned(0);                    // no normals, no wire indices
  w.Unsigned(static_cast<std::uint32_t>(triangles.size()));
  for (const std::uint32_t point : triangles) {
    w.Unsigned(3 * point); // indices address the coordinates
  }
  w.Unsigned(1).Typed(174);
  w.Unsigned(0).Unsigned(0).Unsigned(0); // no line styles, start of wire, no wire sizes
  w.Unsigned(KindTriangles).Unsigned(0).Unsigned(1).Unsigned(static_cast<std::uint32_t>(triangles.size() / 3));
  w.Unsigned(0).Boolean(false); // no texture coordinates, no vertex colours
  w.Unsigned(0);                // texture coordinates
}

// A wire tessellation of `points`: each polyline the point numbers it runs through.
void WriteWires(BitWriter& w, const std::vector<double>& points, const std::vector<std::vector<std::uint32_t>>& wires)
{
  w.Typed(175).Boolean(false).Unsigned(static_cast<std::uint32_t>(points.size()));
  for (const double v : points) {
    w.Double(v);
  }
  std::vector<std::uint32_t> indices;
  for (const auto& wire : wires) {
    indices.push_back(static_cast<std::uint32_t>(wire.size()));
    for (const std::uint32_t point : wire) {
      indices.push_back(3 * point);
    }
  }
  w.Unsigned(static_cast<std::uint32_t>(indices.size()));
  for (const std::uint32_t index : indices) {
    w.Unsigned(index);
  }
  w.Boolean(false); // no vertex colours
}

// Each tessellation is written by the function given.
template <class... Writers> BitWriter Tessellations(Writers... writers)
{
  BitWriter w;
  w.Typed(305).Content().Unsigned(sizeof...(writers));
  (writers(w), ...);
  return w.UserData();
}

const std::vector<double> CubePoints = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
// Counter-clockwise seen from outside: the cube faces out.
const std::vector<std::uint32_t> CubeOutward = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                                1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};

std::vector<std::uint32_t> Inward(std::vector<std::uint32_t> triangles)
{
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    std::swap(triangles[t + 1], triangles[t + 2]);
  }
  return triangles;
}

// A root occurrence "model" placing the part through a son "part".
std::vector<Occurrence> RootAndPart()
{
  return {{"model", 0, {1}}, {"part", 1, {}}};
}

FileBuilder Fixture(const std::string& kind)
{
  FileStructureLayout layout;
  FileBuilder builder;
  if (kind == "wire") {
    layout.globals = Globals({{1, 0, 0}});
    layout.tree = Tree("sketches", {{ItemPolyWire, "sketch", 1, 1}}, RootAndPart());
    layout.tessellation = Tessellations([](BitWriter& w) {
      WriteWires(w, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {{0, 1, 2, 3, 0}, {0, 2}});
    });
  } else if (kind == "plane") {
    layout.globals = Globals({{0.5, 0.5, 0.5}, {0, 1, 0}});
    layout.tree = Tree("bracket", {{ItemPolyBrep, "body", 1, 1}, {ItemPlane, "A(9)", 2, 2}}, RootAndPart());
    layout.tessellation = Tessellations(
        [](BitWriter& w) { WriteTriangles(w, CubePoints, CubeOutward); },
        [](BitWriter& w) {
          WriteTriangles(w, {-1.5, -1.5, 0.5, 2.5, -1.5, 0.5, 2.5, 2.5, 0.5, -1.5, 2.5, 0.5}, {0, 1, 2, 0, 2, 3});
        });
  } else if (kind == "inward-cube") {
    layout.tree = Tree("cube", {{ItemPolyBrep, "shell", 0, 1}}, RootAndPart());
    layout.tessellation = Tessellations([](BitWriter& w) { WriteTriangles(w, CubePoints, Inward(CubeOutward)); });
  } else if (kind == "nested-units" || kind == "far-cube") {
    const bool far = kind == "far-cube";
    Occurrence root{"assembly in mm", 0, {1}, 1.0};
    Occurrence sub{"cube in inches", 1, {}, 25.4, {far ? 1e38 : 2, 0, 0}};
    layout.tree = Tree("cube", {{ItemPolyBrep, "cube", 0, 1}}, {root, sub});
    layout.tessellation = Tessellations([](BitWriter& w) { WriteTriangles(w, CubePoints, CubeOutward); });
    BitWriter modelFile;
    modelFile.Unsigned(0); // schema
    modelFile.Typed(301).Content().Boolean(true).Double(25.4).Unsigned(1);
    for (const std::uint32_t word : {1u, 2u, 3u, 4u}) { // the file structure's identifier
      modelFile.Unsigned(word);
    }
    modelFile.Unsigned(1).Boolean(false); // its occurrence 1
    modelFile.Unsigned(0);                // file structure numbers
    builder.ModelFile(modelFile.UserData());
  } else {
    throw std::invalid_argument("unknown fixture " + kind);
  }
  builder.Add(std::move(layout));
  return builder;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc != 3) {
    std::fprintf(stderr, "usage: quarn_make_fixture wire|plane|inward-cube|nested-units|far-cube OUT.prc\n");
    return 2;
  }
  try {
    const std::vector<std::uint8_t> bytes = Fixture(argv[1]).Build();
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      throw std::runtime_error(std::string("cannot write ") + argv[2]);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quarn_make_fixture: %s\n", error.what());
    return 1;
  }
  return 0;
}
