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
//   placed-twice  an assembly "pair" placing one part, the grey unit cube (12 triangles), through two
//                 occurrences "left" (at the origin) and "right" (1.5 along x)
//   tree LIST     an assembly read from the file LIST, one occurrence a line: its depth (the root, 0, on
//                 the first line), a tab and its name, and for a leaf a tab and the name of the part it
//                 places (its own part definition: a grey unit cube, item "body"). Leaves stand 1.5 apart
//                 along x in the order of the list. Names hold any bytes but tab and new line
//                 (usage: quarn_make_fixture tree OUT.prc LIST)
//   textured      a part with one plain tessellation of two unit squares side by side in the z = 0 plane
//                 (x from 0 to 2, y from 0 to 1), styled with a texture application that replaces the
//                 colour with a 2 × 2 PNG (top row red, green; bottom row blue, white), repeated along u,
//                 clamped to the edge along v. Each square runs over the whole picture, u = x - (x of the
//                 square's left side), v = y: the two points of the shared edge (x = 1) carry u = 1 in the
//                 left square and u = 0 in the right one, a seam
//   pmi           an assembly "assembly" placing the grey unit cube through an occurrence "block" that
//                 carries attributes (Material: Steel; a group Dimensions with Height 8 and a text that
//                 reads as HTML); the assembly holds three markups in the z = 1 plane: "Note.1" (red
//                 lines, the square from -0.5 to 1.5 with its diagonals), "Note.2" (blue lines, a cross
//                 from 0 to 1) and "Note.3" (a green text "Ø12 <b>", its box 1.8 by 0.4 from
//                 (-0.4, 1.05)), and two saved views with orthographic cameras: "Front" (the default, from +z,
//                 every note, half sizes 1.5) and "Side" (from +x, "Note.2" alone, half sizes 3)

#include <PRCTest_BitWriter.hxx>
#include <PRCTest_FileBuilder.hxx>
#include <PRCTest_Png.hxx>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using quarn::internal::test::BitWriter;
using quarn::internal::test::FileBuilder;
using quarn::internal::test::PngOf;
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

// A tree of one part definition per name of `parts`, each holding `items`, and the occurrences (parts
// 1-based as in Tree); the first occurrence is the root.
BitWriter TreeOfParts(const std::vector<std::string>& parts, const std::vector<Item>& items,
                      const std::vector<Occurrence>& occurrences)
{
  BitWriter w;
  w.Typed(304).Content();
  w.Unsigned(static_cast<std::uint32_t>(parts.size()));
  for (const std::string& name : parts) {
    w.Typed(311).RefContent(name);
    Graphics(w, 0);
    w.Double(0).Double(0).Double(0).Double(1).Double(1).Double(1); // bounding box
    w.Unsigned(static_cast<std::uint32_t>(items.size()));
    for (const Item& item : items) {
      WriteItem(w, item);
    }
    NoMarkups(w).Unsigned(0).UserData(); // no views
  }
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
    w.Unsigned(0);
    NoMarkups(w);
    w.Unsigned(0).Boolean(false).Unsigned(0).Unsigned(0);
    w.UserData();
  }
  w.Typed(302).Content().Unsigned(0).Unsigned(1);
  return w.UserData();
}

// A tree of one part definition holding `items`, and the occurrences; the first occurrence is the root.
BitWriter Tree(const std::string& partName, const std::vector<Item>& items, const std::vector<Occurrence>& occurrences)
{
  return TreeOfParts({partName}, items, occurrences);
}

// The parts and occurrences of a "tree" list (see the usage above).
BitWriter TreeOfList(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path);
  }
  std::vector<std::string> parts;
  std::vector<Occurrence> occurrences;
  std::vector<std::uint32_t> parents; // the open occurrence at each depth
  std::string line;
  double x = 0;
  while (std::getline(in, line)) {
    std::vector<std::string> fields(1); // empty fields count: a tab at the end gives an unnamed part
    for (const char c : line) {
      if (c == '\t') {
        fields.emplace_back();
      } else {
        fields.back() += c;
      }
    }
    if (fields.size() < 2 || fields.size() > 3 || fields[0].empty()) {
      throw std::runtime_error("a line of " + path + " is not DEPTH<tab>NAME[<tab>PART]: " + line);
    }
    const std::size_t depth = std::stoul(fields[0]);
    if (occurrences.empty() ? depth != 0 : depth == 0 || depth > parents.size()) {
      throw std::runtime_error("depth " + fields[0] + " does not follow the lines before it in " + path);
    }
    parents.resize(depth);
    const auto index = static_cast<std::uint32_t>(occurrences.size());
    if (depth > 0) {
      occurrences[parents.back()].sons.push_back(index);
    }
    Occurrence o{fields[1]};
    if (fields.size() == 3) {
      parts.push_back(fields[2]);
      o.part = static_cast<std::uint32_t>(parts.size());
      o.translation = {x, 0, 0};
      x += 1.5;
    }
    occurrences.push_back(o);
    parents.push_back(index);
  }
  if (occurrences.empty() || parts.empty()) {
    throw std::runtime_error(path + " holds no occurrence placing a part");
  }
  return TreeOfParts(parts, {{ItemPolyBrep, "body", 1, 1}}, occurrences);
}

// The PMI fixture's tree (see the usage above): markups and views are held by the root occurrence.
BitWriter PmiTree()
{
  const auto base = [](BitWriter& w, const std::string& name, std::uint32_t uid,
                       const std::vector<BitWriter>& attributes) {
    w.Unsigned(static_cast<std::uint32_t>(attributes.size()));
    for (const BitWriter& attribute : attributes) {
      w.Typed(201).Append(attribute);
    }
    w.Name(name).Unsigned(0).Unsigned(0).Unsigned(uid);
    w.Boolean(false).Unsigned(0).Unsigned(0).Character(0x01).Character(0); // graphics: shown, no style
  };
  const auto reference = [](BitWriter& w, std::uint32_t type, std::uint32_t uid) {
    w.Unsigned(0).Unsigned(type).Boolean(true).Unsigned(uid);
  };
  const auto attribute = [](const std::string& title, std::uint32_t count) {
    BitWriter w;
    w.Boolean(false).String(title).Unsigned(count);
    return w;
  };
  std::vector<BitWriter> attributes;
  attributes.push_back(attribute("Material", 1));
  attributes.back().Boolean(false).NullString().Unsigned(4).String("Steel"); // no key: the title names it
  attributes.push_back(attribute("Dimensions", 2));
  attributes.back().Boolean(false).String("Height").Unsigned(2).Double(8);
  attributes.back().Boolean(false).String("Note").Unsigned(4).String("<b>bold</b> & <img src=x onerror=alert(1)>");

  BitWriter w;
  w.Typed(304).Content();
  w.Unsigned(1).Typed(311).RefContent("block");
  Graphics(w, 0);
  w.Double(0).Double(0).Double(0).Double(1).Double(1).Double(1);
  w.Unsigned(1);
  WriteItem(w, {ItemPolyBrep, "body", 1, 1});
  NoMarkups(w).Unsigned(0).UserData();

  w.Unsigned(2).Typed(310);
  base(w, "assembly", 1, {});
  w.Unsigned(0).Unsigned(0).Unsigned(0).Unsigned(1).Unsigned(1); // no part, prototype or external; son 1
  w.Character(0).Boolean(false).Double(1).Character(0).Integer(0).Boolean(false); // no location
  w.Unsigned(0);                                                                  // references
  w.Unsigned(0).Unsigned(0);                                                      // linked items, leaders
  w.Unsigned(3);
  for (const std::uint32_t k : {0u, 1u, 2u}) {
    w.Typed(502);
    base(w, "Note." + std::to_string(k + 1), 10 + k, {});
    w.Unsigned(1).Unsigned(0).Unsigned(0).Unsigned(0); // type, sub-type, no leaders
    w.Unsigned(2 + k).UserData();                      // its tessellation
  }
  w.Unsigned(0); // annotation entities
  w.Unsigned(2);
  for (const std::uint32_t k : {0u, 1u}) {
    w.Typed(501);
    base(w, k == 0 ? "Front" : "Side", 0, {});
    const std::vector<std::uint32_t> shown =
        k == 0 ? std::vector<std::uint32_t>{10, 11, 12} : std::vector<std::uint32_t>{11};
    w.Unsigned(static_cast<std::uint32_t>(shown.size()));
    for (const std::uint32_t uid : shown) {
      reference(w, 502, uid);
    }
    w.Typed(2022).Double(0).Double(0).Double(1); // the annotation plane
    w.Boolean(true);                             // a camera
    w.Typed(741).RefContent().Boolean(true).Unsigned(0).Boolean(true);
    w.Typed(742).RefContent().Boolean(true); // orthographic
    const std::array<double, 9> frame = k == 0 ? std::array<double, 9>{0.5, 0.5, 10, 0.5, 0.5, 0.5, 0, 1, 0}
                                               : std::array<double, 9>{10, 0.5, 0.5, 0.5, 0.5, 0.5, 0, 0, 1};
    for (const double v : frame) {
      w.Double(v);
    }
    const double half = k == 0 ? 1.5 : 3.0;                     // the side view sees more around the cube
    for (const double v : {half, half, 1.0, 1.0, 100.0, 0.0}) { // half sizes, aspect, near, far, zoom
      w.Double(v);
    }
    w.Boolean(false).Unsigned(0).Unsigned(0).Unsigned(0).Unsigned(0).Boolean(false);
    w.Boolean(true).Boolean(k == 0).Boolean(false).Unsigned(0).Unsigned(0).UserData();
  }
  w.Boolean(false).Unsigned(0).Unsigned(0).UserData(); // no filters or scenes

  w.Typed(310);
  base(w, "block", 2, attributes);
  w.Unsigned(1).Unsigned(0).Unsigned(0).Unsigned(0);
  w.Character(0).Boolean(false).Double(1).Character(0).Integer(0).Boolean(false);
  w.Unsigned(0);
  NoMarkups(w);
  w.Unsigned(0).Boolean(false).Unsigned(0).Unsigned(0);
  w.UserData();
  w.Typed(302).Content().Unsigned(0).Unsigned(1);
  return w.UserData();
}

constexpr std::uint32_t MarkupColour = 0x04000000u | (11u << 21) | 1;

void WriteMarkupCodes(BitWriter& w, const std::vector<std::uint32_t>& codes, const std::vector<double>& doubles,
                      const std::vector<std::string>& texts = {})
{
  w.Unsigned(176).Boolean(false).Unsigned(static_cast<std::uint32_t>(doubles.size()));
  for (const double d : doubles) {
    w.Double(d);
  }
  w.Unsigned(static_cast<std::uint32_t>(codes.size()));
  for (const std::uint32_t code : codes) {
    w.Unsigned(code);
  }
  w.Unsigned(static_cast<std::uint32_t>(texts.size()));
  for (const std::string& text : texts) {
    w.String(text);
  }
  w.NullString().Character(0); // no label, no behaviour
}

// A markup tessellation: a colour (its first component's index in the globals), then polylines, each the
// points it runs through.
void WriteMarkup(BitWriter& w, std::uint32_t color, const std::vector<std::vector<double>>& polylines)
{
  std::vector<std::uint32_t> codes = {MarkupColour, 0, color};
  std::vector<double> doubles;
  for (const auto& polyline : polylines) {
    codes.push_back(0);
    codes.push_back(static_cast<std::uint32_t>(polyline.size()));
    doubles.insert(doubles.end(), polyline.begin(), polyline.end());
  }
  WriteMarkupCodes(w, codes, doubles);
}

// A markup tessellation of one text in a box of `width` by `height` from `origin`, along x and up y.
void WriteMarkupText(BitWriter& w, std::uint32_t color, const std::string& text, const std::array<double, 3>& origin,
                     double width, double height)
{
  constexpr std::uint32_t Matrix = 0x08000000u;
  constexpr std::uint32_t Text = 0x04000000u | (14u << 21) | 1;
  // The text stands in a matrix block (its 16 numbers column by column) that moves it to its origin.
  WriteMarkupCodes(w, {MarkupColour, 0, color, Matrix, 18, Text, 2, 0, Matrix, 0},
                   {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, origin[0], origin[1], origin[2], 1, width, height}, {text});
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

// The globals of a textured file: white and black, picture 1 (uncompressed file 1, a PNG), a texture
// definition of it with `function` and wraps s, t (ISO numbers: 1 repeat, 4 clamp to edge), a white
// material (black emissive and specular colours), a texture application of both, and style 1 naming the application.
BitWriter TexturedGlobals(std::int32_t function, std::int32_t wrapS, std::int32_t wrapT)
{
  BitWriter w;
  w.Unsigned(0).Typed(303).Content().Unsigned(0).Double(0).Double(0).NullString().Unsigned(0);
  w.Unsigned(2).Double(1).Double(1).Double(1).Double(0).Double(0).Double(0);          // white, black
  w.Unsigned(1).Typed(703).Content().Unsigned(0).Unsigned(1).Unsigned(0).Unsigned(0); // PNG, file 1, its own size
  w.Unsigned(1).Typed(712).RefContent().Unsigned(1).Character(2).Integer(1).Unsigned(0).Unsigned(0).Unsigned(0);
  w.Integer(function).Integer(0).Integer(0).Character(0); // no blending, application mode 0
  w.Integer(wrapS).Integer(wrapT).Boolean(false);         // no transformation
  w.Unsigned(2);
  w.Typed(702).RefContent().Unsigned(1).Unsigned(1).Unsigned(4).Unsigned(4); // white, black emissive, specular
  w.Double(0).Double(1).Double(1).Double(1).Double(1);                       // shininess, alphas
  w.Typed(711).RefContent().Unsigned(1).Unsigned(1).Unsigned(0).Unsigned(1); // material 1, texture 1
  w.Unsigned(0);                                                             // line patterns
  w.Unsigned(1).Typed(701).RefContent("style").Double(1).Boolean(false).Unsigned(0);
  w.Boolean(true).Unsigned(2); // a material: the texture application
  w.Boolean(false).Boolean(false).Boolean(false).Boolean(false);
  w.Unsigned(0).Unsigned(0); // fill patterns, coordinate systems
  return w.UserData();
}

// A triangle tessellation whose corners carry texture coordinates: `corners` gives (coordinate, point)
// numbers per corner, `uv` the coordinates (u, v each); normals to be made from the triangles.
void WriteTexturedTriangles(BitWriter& w, const std::vector<double>& points,
                            const std::vector<std::array<std::uint32_t, 2>>& corners, const std::vector<double>& uv)
{
  w.Typed(172).Boolean(false).Unsigned(static_cast<std::uint32_t>(points.size()));
  for (const double v : points) {
    w.Double(v);
  }
  w.Boolean(true).Boolean(false).Boolean(true).Character(0).Double(0); // faces, no loops, normals recalculated
  w.Unsigned(0).Unsigned(0);                                           // no normals, no wire indices
  w.Unsigned(static_cast<std::uint32_t>(2 * corners.size()));
  for (const auto& corner : corners) {
    w.Unsigned(2 * corner[0]).Unsigned(3 * corner[1]); // indices address the doubles
  }
  w.Unsigned(1).Typed(174).Unsigned(0).Unsigned(0).Unsigned(0); // no line styles, no wire
  w.Unsigned(0x0200).Unsigned(0).Unsigned(1).Unsigned(static_cast<std::uint32_t>(corners.size() / 3));
  w.Unsigned(1).Boolean(false); // one texture coordinate per corner, no vertex colours
  w.Unsigned(static_cast<std::uint32_t>(uv.size()));
  for (const double t : uv) {
    w.Double(t);
  }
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

FileBuilder Fixture(const std::string& kind, const std::string& list)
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
  } else if (kind == "pmi") {
    layout.globals = Globals({{0.6, 0.6, 0.6}, {1, 0, 0}, {0, 0, 1}, {0, 0.7, 0}});
    layout.tree = PmiTree();
    layout.tessellation =
        Tessellations([](BitWriter& w) { WriteTriangles(w, CubePoints, CubeOutward); },
                      [](BitWriter& w) {
                        WriteMarkup(w, 3,
                                    {{-0.5, -0.5, 1, 1.5, -0.5, 1, 1.5, 1.5, 1, -0.5, 1.5, 1, -0.5, -0.5, 1},
                                     {-0.5, -0.5, 1, 1.5, 1.5, 1},
                                     {1.5, -0.5, 1, -0.5, 1.5, 1}});
                      },
                      [](BitWriter& w) {
                        WriteMarkup(w, 6, {{0, 0.5, 1, 1, 0.5, 1}, {0.5, 0, 1, 0.5, 1, 1}});
                      },
                      [](BitWriter& w) {
                        WriteMarkupText(w, 9,
                                        "\xC3\x98"
                                        "12 <b>",
                                        {-0.4, 1.05, 1}, 1.8, 0.4);
                      });
  } else if (kind == "placed-twice") {
    layout.globals = Globals({{0.6, 0.6, 0.6}});
    layout.tree = Tree("cube", {{ItemPolyBrep, "body", 1, 1}},
                       {{"pair", 0, {1, 2}}, {"left", 1, {}}, {"right", 1, {}, 0, {1.5, 0, 0}}});
    layout.tessellation = Tessellations([](BitWriter& w) { WriteTriangles(w, CubePoints, CubeOutward); });
  } else if (kind == "tree" && !list.empty()) {
    layout.globals = Globals({{0.6, 0.6, 0.6}});
    layout.tree = TreeOfList(list);
    layout.tessellation = Tessellations([](BitWriter& w) { WriteTriangles(w, CubePoints, CubeOutward); });
  } else if (kind == "textured") {
    layout.globals = TexturedGlobals(2, 1, 4);
    layout.tree = Tree("tiles", {{ItemPolyBrep, "tiles", 1, 1}}, RootAndPart());
    layout.tessellation = Tessellations([](BitWriter& w) {
      // Points 0-2 along y = 0, 3-5 along y = 1; coordinates 0-3 of the left square, 4-7 of the right.
      WriteTexturedTriangles(w, {0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 0, 1, 1, 0, 2, 1, 0},
                             {{0, 0},
                              {1, 1},
                              {2, 4},
                              {0, 0},
                              {2, 4},
                              {3, 3}, // left
                              {4, 1},
                              {5, 2},
                              {6, 5},
                              {4, 1},
                              {6, 5},
                              {7, 4}}, // right
                             {0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1});
    });
    layout.uncompressed_files = {PngOf(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255})};
  } else {
    throw std::invalid_argument("unknown fixture " + kind);
  }
  builder.Add(std::move(layout));
  return builder;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc != 3 && !(argc == 4 && std::string(argv[1]) == "tree")) {
    std::fprintf(stderr,
                 "usage: quarn_make_fixture wire|plane|inward-cube|nested-units|far-cube|placed-twice|textured|pmi "
                 "OUT.prc\n"
                 "       quarn_make_fixture tree OUT.prc LIST\n");
    return 2;
  }
  try {
    const std::vector<std::uint8_t> bytes = Fixture(argv[1], argc == 4 ? argv[3] : "").Build();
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
