/*
 * Writes what came of reading a file in three forms: a text summary, a JSON summary, and a
 * section-by-section check of how the reading went. Both summaries take their totals and per-part
 * figures from QuarnTool_Figures and then walk the model with a visitor, TreeText or TreeJson, for
 * the placement tree. The visitors write as the walk goes, so their output depends on enter and
 * leave calls coming in matched pairs. The check needs no figures: it works from the outcome and
 * its conformance report, and returns a count of errors.
 */
#include <QuarnTool_Report.hxx>

#include <QuarnTool_Export.hxx>

#include <ModelData_AnnotationSummary.hxx>
#include <ModelData_Attributes.hxx>
#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_ModelVisitor.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

namespace quarn::tool {

namespace {

// Three rows of four, the fourth column being the translation: the ones stand at positions 0, 5
// and 10.
const std::array<double, 12> Identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

// Six significant digits; magnitudes below 1e-10 are the rounding noise of a composed placement (a
// rotation entry of 1.11022e-16, a translation of -2.84217e-14) and show as 0.
std::string Short(double value)
{
  char text[32];
  // Negative zero also falls under the threshold, so "-0" is not printed. A NaN fails the
  // comparison and is printed as it is.
  std::snprintf(text, sizeof text, "%.6g", std::fabs(value) < 1e-10 ? 0.0 : value);
  return text;
}

std::string ColorText(const ModelData_Color& color)
{
  return "(" + Short(color.Red()) + ", " + Short(color.Green()) + ", " + Short(color.Blue()) + ", " +
         Short(color.Alpha()) + ")";
}

// Joins only the parts that differ from the identity, for example "translation (5, 0, 0), scale
// 2". The parts are compared exactly; rounding happens only when Short prints them.
std::string PlacementText(const ModelData_Transformation& t)
{
  if (t.IsIdentity()) {
    return "identity";
  }
  std::string text;
  const gp_XYZ& translation = t.TranslationPart();
  if (translation.X() != 0 || translation.Y() != 0 || translation.Z() != 0) {
    text +=
        "translation (" + Short(translation.X()) + ", " + Short(translation.Y()) + ", " + Short(translation.Z()) + ")";
  }
  const auto& r = t.RotationPart();
  if (r != std::array<double, 9>{1, 0, 0, 0, 1, 0, 0, 0, 1}) {
    text += text.empty() ? "" : ", ";
    text += "rotation [" + Short(r[0]) + " " + Short(r[1]) + " " + Short(r[2]) + "; " + Short(r[3]) + " " +
            Short(r[4]) + " " + Short(r[5]) + "; " + Short(r[6]) + " " + Short(r[7]) + " " + Short(r[8]) + "]";
  }
  if (t.ScaleFactor() != 1.0) {
    text += text.empty() ? "" : ", ";
    text += "scale " + Short(t.ScaleFactor());
  }
  return text;
}

// A colour wins over a material. "none" means that the set is null or carries no appearance, while
// "default" means that it carries one with neither a colour nor a material.
std::string AppearanceText(const ModelData_PolyVertexSet& set)
{
  if (set.IsNull() || !set.HasAppearance()) {
    return "none";
  }
  const ModelData_Appearance appearance = set.Appearance();
  if (appearance.HasColor()) {
    return "colour " + ColorText(appearance.Color());
  }
  if (appearance.HasMaterial()) {
    const ModelData_Material& m = appearance.Material();
    return "material (ambient " + ColorText(m.AmbientColor()) + ", diffuse " + ColorText(m.DiffuseColor()) +
           ", emissive " + ColorText(m.EmissiveColor()) + ", specular " + ColorText(m.SpecularColor()) +
           ", shininess " + Short(m.Shininess()) + ")";
  }
  return "default";
}

// The text and the JSON summaries share these words, so changing one changes both outputs. Without
// a default label, a compiler that checks enum switches can point out a function added later.
const char* FunctionName(ModelData_Texture::Function function)
{
  switch (function) {
  case ModelData_Texture::Function::Modulate:
    return "modulate";
  case ModelData_Texture::Function::Replace:
    return "replace";
  case ModelData_Texture::Function::Blend:
    return "blend";
  case ModelData_Texture::Function::Decal:
    return "decal";
  case ModelData_Texture::Function::Default:
    break;
  }
  return "default";
}

const char* WrapName(ModelData_Texture::Wrap wrap)
{
  switch (wrap) {
  case ModelData_Texture::Wrap::Repeat:
    return "repeat";
  case ModelData_Texture::Wrap::MirroredRepeat:
    return "mirrored repeat";
  case ModelData_Texture::Wrap::ClampToEdge:
    return "clamp to edge";
  case ModelData_Texture::Wrap::ClampToBorder:
    return "clamp to border";
  case ModelData_Texture::Wrap::Clamp:
    return "clamp";
  case ModelData_Texture::Wrap::Default:
    break;
  }
  return "default";
}

const char* FormatName(const ModelData_Picture& picture)
{
  return picture.GetFormat() == ModelData_Picture::Format::JPEG ? "JPEG" : "PNG";
}

// The number of the picture in the figures' pictures.
std::size_t PictureNumber(const QuarnTool_Figures& figures, const ModelData_Picture& picture)
{
  // The search is linear and by equality. A picture missing from the list would get the list's
  // size as its number, one past the last valid index, so the figures must have been gathered from
  // the same model.
  return static_cast<std::size_t>(std::find(figures.pictures.begin(), figures.pictures.end(), picture) -
                                  figures.pictures.begin());
}

// ", texture: picture 0 (JPEG 500x700), replace, repeat/repeat" for a set that shows a texture; ", mapped"
// when the texture maps the coordinates.
std::string TextureText(const QuarnTool_Figures& figures, const ModelData_PolyVertexSet& set)
{
  // Without a shown texture the result is empty, so callers append it to the line unconditionally;
  // the leading comma belongs to the text for the same reason.
  const ModelData_Texture texture = QuarnTool_ShownTexture(set);
  if (texture.IsNull()) {
    return "";
  }
  const ModelData_Picture& picture = texture.Picture();
  return ", texture: picture " + std::to_string(PictureNumber(figures, picture)) + " (" + FormatName(picture) + " " +
         std::to_string(picture.Width()) + "x" + std::to_string(picture.Height()) + "), " +
         FunctionName(texture.GetFunction()) + ", " + WrapName(texture.WrapS()) + "/" + WrapName(texture.WrapT()) +
         (texture.Transformation().IsIdentity() ? "" : ", mapped");
}

// Writes its own "texture" key, with null for a set that shows none, so a mesh object has the key
// either way.
void TextureJson(QuarnTool_JsonWriter& json, const QuarnTool_Figures& figures, const ModelData_PolyVertexSet& set)
{
  const ModelData_Texture texture = QuarnTool_ShownTexture(set);
  json.Key("texture");
  if (texture.IsNull()) {
    json.Null();
    return;
  }
  json.BeginObject();
  json.Key("picture").Unsigned(PictureNumber(figures, texture.Picture()));
  json.Key("function").String(FunctionName(texture.GetFunction()));
  json.Key("wrap").BeginArray().String(WrapName(texture.WrapS())).String(WrapName(texture.WrapT())).EndArray();
  json.Key("transform").BeginArray();
  // Six numbers, row by row: the top two rows of the transformation, three columns each.
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 3; ++column) {
      json.Number(texture.Transformation().Value(row, column));
    }
  }
  json.EndArray();
  json.EndObject();
}

// What a set stands for: its item's name and whether it is construction geometry.
std::string ItemText(const ModelData_PolyVertexSet& set)
{
  if (set.IsNull()) {
    return "";
  }
  // An unnamed set that is construction geometry still gets " (construction)", without the item
  // part.
  const std::string name = QuarnTool_Name(set.Name());
  return (name.empty() ? std::string() : ", item \"" + name + "\"") + (set.IsConstruction() ? " (construction)" : "");
}

std::string Counted(std::size_t count, const char* one, const char* many)
{
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Each entry's value as text under its name; a repeated name is "Name (2)", as in glTF's extras.
void AttributesJson(QuarnTool_JsonWriter& json, const ModelData_Attributes& attributes)
{
  json.BeginObject();
  std::set<std::string> seen;
  for (const ModelData_Attribute& attribute : attributes.Entries()) {
    const std::string base = QuarnTool_Name(attribute.name);
    std::string name = base;
    // Tries suffixes until the name is new, so even a clash with a literal name is resolved:
    // entries "A", "A", "A (2)" become "A", "A (2)", "A (2) (2)". Keys within the object therefore
    // stay unique.
    for (int n = 2; !seen.insert(name).second; ++n) {
      name = base + " (" + std::to_string(n) + ")";
    }
    json.Key(name).String(QuarnTool_Name(attribute.value.ToText()));
  }
  json.EndObject();
}

void ColorJson(QuarnTool_JsonWriter& json, const ModelData_Color& color)
{
  json.BeginArray();
  for (const float value : color.Values()) {
    json.Number(value);
  }
  json.EndArray();
}

// Writes a value only, so the caller must have written the key. Null stands for no appearance and
// an empty object for one with neither colour nor material, matching "none" and "default" in the
// text summary.
void AppearanceJson(QuarnTool_JsonWriter& json, const ModelData_PolyVertexSet& set)
{
  if (set.IsNull() || !set.HasAppearance()) {
    json.Null();
    return;
  }
  const ModelData_Appearance appearance = set.Appearance();
  json.BeginObject();
  if (appearance.HasColor()) {
    json.Key("color");
    ColorJson(json, appearance.Color());
  } else if (appearance.HasMaterial()) {
    const ModelData_Material& m = appearance.Material();
    json.Key("material").BeginObject();
    json.Key("ambient");
    ColorJson(json, m.AmbientColor());
    json.Key("diffuse");
    ColorJson(json, m.DiffuseColor());
    json.Key("emissive");
    ColorJson(json, m.EmissiveColor());
    json.Key("specular");
    ColorJson(json, m.SpecularColor());
    json.Key("shininess").Number(m.Shininess());
    json.EndObject();
  }
  json.EndObject();
}

// Adds two keys to the object the caller has open. A null set gives an empty name and false, so
// both keys are present either way.
void ItemJson(QuarnTool_JsonWriter& json, const ModelData_PolyVertexSet& set)
{
  json.Key("item").String(set.IsNull() ? std::string() : QuarnTool_Name(set.Name()));
  json.Key("construction").Bool(!set.IsNull() && set.IsConstruction());
}

void MatrixJson(QuarnTool_JsonWriter& json, const std::array<double, 12>& matrix)
{
  json.BeginArray();
  for (const double value : matrix) {
    json.Number(value);
  }
  json.EndArray();
}

// The tree of placements as JSON NODE objects, written as the walk goes (no recursion, whatever the
// depth). An assembly or a part at the top, placed by no instance, stands as a NODE with a null instance.
class TreeJson : public ModelData_ModelVisitor
{
public:
  TreeJson(QuarnTool_JsonWriter& json, const QuarnTool_Figures& figures) : myJson(json), myFigures(figures) {}

  // Leaves the object open: the assembly or part that the instance places adds its own keys to it,
  // and VisitLeave closes it. The matrix is the instance's own transform, not the one passed in by
  // the walk. An instance that places nothing ends up with just these two keys.
  bool VisitEnter(const Handle(ModelData_Instance) & instance, const ModelData_Transformation&, bool) override
  {
    myJson.BeginObject();
    myJson.Key("instance").String(QuarnTool_Name(instance->Name()));
    myJson.Key("transform");
    MatrixJson(myJson, instance->Transformation().Matrix());
    myOpen.push_back(Open::Instance);
    return true;
  }
  void VisitLeave(const Handle(ModelData_Instance) &) override
  {
    myOpen.pop_back();
    myJson.EndObject();
  }
  bool VisitEnter(const Handle(ModelData_Assembly) & assembly, const ModelData_Transformation&, bool) override
  {
    // Only an instance directly on top of the stack counts as placing this assembly. Otherwise the
    // assembly needs an object of its own, as keys cannot be written straight into an array.
    const bool placed = !myOpen.empty() && myOpen.back() == Open::Instance;
    if (!placed) {
      BeginUnplaced();
    }
    myJson.Key("assembly").String(QuarnTool_Name(assembly->Name()));
    myJson.Key("children").BeginArray();
    // Records who owns the enclosing object, so that VisitLeave knows whether to close it.
    myOpen.push_back(placed ? Open::Assembly : Open::TopAssembly);
    return true;
  }
  void VisitLeave(const Handle(ModelData_Assembly) &) override
  {
    myJson.EndArray();
    // The array is closed first, then the object if this assembly opened it; a placed assembly
    // leaves that to its instance. The stack entry must be read before it is popped.
    if (myOpen.back() == Open::TopAssembly) {
      myJson.EndObject();
    }
    myOpen.pop_back();
  }
  void VisitPart(const Handle(ModelData_Part) & part, const ModelData_Transformation&, bool) override
  {
    // The same test as for an assembly, but nothing is pushed: a part is written in one call and
    // has no leave, so an object opened here is closed here.
    const bool placed = !myOpen.empty() && myOpen.back() == Open::Instance;
    if (!placed) {
      BeginUnplaced();
    }
    myJson.Key("part").Unsigned(myFigures.part_index.at(part.get()));
    if (!placed) {
      myJson.EndObject();
    }
  }

private:
  // What is open around the current element. Assembly shares its instance's object; TopAssembly
  // has one of its own to close.
  enum class Open { Instance, Assembly, TopAssembly };

  // Opens a node with the same leading keys as an instance's, so readers of the JSON meet one
  // shape at each level of the tree.
  void BeginUnplaced()
  {
    myJson.BeginObject();
    myJson.Key("instance").Null();
    myJson.Key("transform");
    MatrixJson(myJson, Identity);
  }

  // Held by reference, as are the figures, so both must outlive the walk.
  QuarnTool_JsonWriter& myJson;
  const QuarnTool_Figures& myFigures;
  std::vector<Open> myOpen;
};

// The same tree as indented text. An instance's line is left without its newline until the walk
// shows what the instance places, and that is added to the line: instance "a" at identity: part 0
// "b".
class TreeText : public ModelData_ModelVisitor
{
public:
  TreeText(std::ostream& out, const QuarnTool_Figures& figures, bool verbose)
      : myOut(out), myFigures(figures), myVerbose(verbose)
  {
  }

  bool VisitEnter(const Handle(ModelData_Instance) & instance, const ModelData_Transformation&, bool first) override
  {
    Line() << "instance \"" << QuarnTool_Name(instance->Name()) << "\" at " << PlacementText(instance->Transformation())
           << (first ? "" : " (placed again)");
    // A source unit of 0 or less is taken as not given, and nothing is shown for it.
    if (myVerbose && instance->SourceUnit() > 0) {
      myOut << " [source unit " << QuarnTool_UnitName(instance->SourceUnit()) << "]";
    }
    // The line just written is still unfinished; either Start or VisitLeave ends it.
    myPending = true;
    ++myDepth;
    myInstanceOpen.push_back(true);
    return true;
  }
  void VisitLeave(const Handle(ModelData_Instance) &) override
  {
    // Still pending on leaving means that nothing was placed, so the line is ended here. Without
    // this the next element would run on in the same line.
    if (myPending) {
      myOut << ", places nothing\n";
      myPending = false;
    }
    --myDepth;
    myInstanceOpen.pop_back();
  }
  bool VisitEnter(const Handle(ModelData_Assembly) & assembly, const ModelData_Transformation&, bool) override
  {
    Start() << "assembly \"" << QuarnTool_Name(assembly->Name()) << "\", " << assembly->NumberOfInstances()
            << (assembly->NumberOfInstances() == 1 ? " instance\n" : " instances\n");
    myInstanceOpen.push_back(false);
    // Raised after the line is written, so the assembly stands at its own depth and its instances
    // one step deeper. Under an instance both levels count: an instance at depth 0 places an
    // assembly whose instances are at depth 2.
    ++myDepth;
    return true;
  }
  void VisitLeave(const Handle(ModelData_Assembly) &) override
  {
    --myDepth;
    myInstanceOpen.pop_back();
  }
  void VisitPart(const Handle(ModelData_Part) & part, const ModelData_Transformation&, bool) override
  {
    Start() << "part " << myFigures.part_index.at(part.get()) << " \"" << QuarnTool_Name(part->Name()) << "\"\n";
  }

private:
  // What an instance places goes on the instance's line; an element placed by none gets a line.
  std::ostream& Start()
  {
    // Tells whether to continue the instance's line. The flag is cleared straight after, so a
    // second element under the same instance would start a line of its own.
    const bool placed = !myInstanceOpen.empty() && myInstanceOpen.back() && myPending;
    myPending = false;
    if (placed) {
      return myOut << ": ";
    }
    return Line();
  }

  // Deep trees are indented up to a point, then carry their depth.
  std::ostream& Line()
  {
    constexpr std::size_t MaxIndent = 32;
    // Two spaces, plus two for each level up to 32: depth 3 gives 8 spaces, while depth 40 gives
    // 66 and then "[depth 40] ". The cap keeps very deep trees from growing lines without limit.
    myOut << std::string(2 + 2 * std::min(myDepth, MaxIndent), ' ');
    if (myDepth > MaxIndent) {
      myOut << "[depth " << myDepth << "] ";
    }
    return myOut;
  }

  std::ostream& myOut;
  const QuarnTool_Figures& myFigures;
  const bool myVerbose;
  std::size_t myDepth = 0;
  // True while an instance's line waits for its ending.
  bool myPending = false;
  // One entry for each open element, true for an instance and false for an assembly; pushed on
  // entering and popped on leaving.
  std::vector<bool> myInstanceOpen;
};

// Gives 0 when the reader made no conformance report, so the summary's first line then reads "0
// file structures".
std::size_t FileStructures(const QuarnTool_Outcome& outcome)
{
  return outcome.has_conformance ? outcome.conformance.file_structures : 0;
}

} // namespace

void QuarnTool_PrintSummary(std::ostream& out, const QuarnTool_Outcome& outcome, const QuarnTool_Figures* figures,
                            bool verbose)
{
  // Everything below dereferences the figures, so a missing set of them is treated as a refusal
  // too.
  if (!outcome.ok || !figures) {
    out << outcome.label << ": refused: " << outcome.error << "\n";
    return;
  }
  const std::size_t structures = FileStructures(outcome);
  out << outcome.label << ": " << structures << (structures == 1 ? " file structure\n" : " file structures\n");
  out << "Unit: " << QuarnTool_UnitName(outcome.model.LengthUnit()) << "\n";
  out << "Assembly tree:\n";
  if (outcome.model.IsEmpty()) {
    out << "  (empty)\n";
  }
  TreeText tree(out, *figures, verbose);
  outcome.model.Accept(tree);

  out << "Parts:" << (figures->distinct_parts.empty() ? " none\n" : "\n");
  for (std::size_t k = 0; k < figures->distinct_parts.size(); ++k) {
    const QuarnTool_PartFigures& part = figures->distinct_parts[k];
    std::size_t polylineSets = 0;
    for (const QuarnTool_LineSetFigures& lines : part.line_sets) {
      // Line sets are either polylines or points; counting the first kind gives the second by
      // subtraction, and a kind with no sets is left out of the line.
      polylineSets += lines.is_point_set ? 0 : 1;
    }
    const std::size_t pointSets = part.line_sets.size() - polylineSets;
    out << "  " << k << " \"" << QuarnTool_Name(part.part->Name())
        << "\": " << Counted(part.meshes.size(), "triangle set", "triangle sets")
        << (polylineSets > 0 ? ", " + Counted(polylineSets, "polyline set", "polyline sets") : std::string())
        << (pointSets > 0 ? ", " + Counted(pointSets, "point set", "point sets") : std::string()) << "\n";
    for (const QuarnTool_MeshFigures& mesh : part.meshes) {
      out << "      " << mesh.triangles << " triangles, " << mesh.points << " points, colour "
          << (mesh.color ? ColorText(*mesh.color) : std::string("none")) << ", appearance " << AppearanceText(mesh.set)
          << TextureText(*figures, mesh.set) << (mesh.is_triangle_set ? "" : " (not a triangle set)")
          << ItemText(mesh.set) << "\n";
    }
    for (const QuarnTool_LineSetFigures& lines : part.line_sets) {
      out << "      "
          << (lines.is_point_set ? std::string() : Counted(lines.polylines, "polyline", "polylines") + " through ")
          << Counted(lines.points, "point", "points") << (lines.is_point_set ? " drawn as points" : "") << ", colour "
          << (lines.color ? ColorText(*lines.color) : std::string("none")) << ", appearance "
          << AppearanceText(lines.set) << ItemText(lines.set) << "\n";
    }
  }
  // The totals are printed even when they are 0; the groups after them, down to the construction
  // geometry, appear only when the model has something to show in them.
  out << "Totals: " << figures->instances << " instances, " << figures->assemblies << " assemblies, " << figures->parts
      << " parts, " << figures->meshes << " triangle sets, " << figures->triangles << " triangles, " << figures->points
      << " points\n";
  if (figures->polyline_sets > 0 || figures->point_sets > 0) {
    out << "Lines and points: " << Counted(figures->polyline_sets, "polyline set", "polyline sets") << " ("
        << Counted(figures->polylines, "polyline", "polylines") << ", "
        << Counted(figures->polyline_points, "point", "points") << "), "
        << Counted(figures->point_sets, "point set", "point sets") << " ("
        << Counted(figures->point_set_points, "point", "points") << ")\n";
  }
  if (figures->textured_meshes > 0) {
    std::size_t jpeg = 0;
    for (const ModelData_Picture& picture : figures->pictures) {
      jpeg += picture.GetFormat() == ModelData_Picture::Format::JPEG ? 1 : 0;
    }
    // Whatever is not JPEG counts as PNG, as in FormatName. Three pictures with one JPEG give "(2
    // PNG, 1 JPEG)", and a kind with none is left out together with the comma.
    const std::size_t png = figures->pictures.size() - jpeg;
    out << "Textures: " << Counted(figures->textured_meshes, "textured triangle set", "textured triangle sets")
        << " showing " << Counted(figures->pictures.size(), "picture", "pictures") << " ("
        << (png > 0 ? std::to_string(png) + " PNG" : std::string()) << (png > 0 && jpeg > 0 ? ", " : "")
        << (jpeg > 0 ? std::to_string(jpeg) + " JPEG" : std::string()) << ")\n";
  }
  // Annotations are counted from the model itself, not taken from the figures. Saved views alone
  // are enough for the line to appear.
  const ModelData_AnnotationSummary annotations = ModelData_AnnotationSummary::Of(outcome.model);
  if (annotations.annotations > 0 || annotations.views > 0) {
    out << "Annotations: " << Counted(annotations.annotations, "markup", "markups") << " ("
        << Counted(annotations.leaders, "leader", "leaders") << ", " << Counted(annotations.texts, "text", "texts")
        << "), " << Counted(annotations.views, "saved view", "saved views") << " (" << annotations.views_with_camera
        << " with a camera)\n";
  }
  if (figures->construction_sets > 0) {
    out << "Construction geometry: " << Counted(figures->construction_sets, "set", "sets")
        << " (coordinate systems, datum planes)\n";
  }
  if (verbose) {
    out << "Turned to face out: "
        << Counted(figures->reversed_triangle_sets, "closed triangle set", "closed triangle sets")
        << " stored facing inward\n";
  }
  if (figures->box) {
    // Two corners in one array: entries 0 to 2 are the first and 3 to 5 the second.
    const auto& b = *figures->box;
    out << "Bounding box: (" << Short(b[0]) << ", " << Short(b[1]) << ", " << Short(b[2]) << ") to (" << Short(b[3])
        << ", " << Short(b[4]) << ", " << Short(b[5]) << ")\n";
  } else {
    out << "Bounding box: none (no triangles)\n";
  }
}

// Writes one complete JSON object, closed on both the refused and the normal path, so a caller can
// place it wherever the writer expects a value.
void QuarnTool_WriteSummaryJson(QuarnTool_JsonWriter& json, const QuarnTool_Outcome& outcome,
                                const QuarnTool_Figures* figures)
{
  json.BeginObject();
  const bool ok = outcome.ok && figures;
  json.Key("format").String(QuarnTool_SummaryFormat);
  json.Key("ok").Bool(ok);
  json.Key("error");
  if (ok) {
    json.Null();
  } else {
    json.String(outcome.error);
  }
  // Pages count from 1, so page 0 means that the model did not come from a PDF stream, and the key
  // is left out.
  if (outcome.stream.page != 0) {
    json.Key("stream").BeginObject();
    json.Key("page").Unsigned(outcome.stream.page);
    json.Key("annotation").Unsigned(outcome.stream.annotation);
    json.Key("annotation_name");
    if (outcome.stream.annotation_name.empty()) {
      json.Null();
    } else {
      json.String(outcome.stream.annotation_name);
    }
    json.Key("object").String(outcome.stream.object);
    json.EndObject();
  }
  // Three cases: the number when the layout is known, even for a refused file; null when the file
  // was read but its layout is not known; no key when it was refused without one.
  if (outcome.has_conformance && outcome.conformance.has_layout) {
    json.Key("file_structures").Unsigned(outcome.conformance.file_structures);
  } else if (ok) {
    json.Key("file_structures").Null();
  }
  // A refused file's object ends here, without unit, totals, parts, tree or box. Past this point
  // the figures are known to be there, which the dereferences below rely on.
  if (!ok) {
    json.EndObject();
    return;
  }
  json.Key("unit_mm").Number(outcome.model.LengthUnit());
  json.Key("totals").BeginObject();
  json.Key("instances").Unsigned(figures->instances);
  json.Key("assemblies").Unsigned(figures->assemblies);
  json.Key("parts").Unsigned(figures->parts);
  json.Key("meshes").Unsigned(figures->meshes);
  json.Key("triangles").Unsigned(figures->triangles);
  json.Key("points").Unsigned(figures->points);
  json.Key("polyline_sets").Unsigned(figures->polyline_sets);
  json.Key("polylines").Unsigned(figures->polylines);
  json.Key("polyline_points").Unsigned(figures->polyline_points);
  json.Key("point_sets").Unsigned(figures->point_sets);
  json.Key("point_set_points").Unsigned(figures->point_set_points);
  json.Key("construction_sets").Unsigned(figures->construction_sets);
  json.Key("textured_meshes").Unsigned(figures->textured_meshes);
  // A count here, while the "pictures" key outside the totals holds the list itself. "parts" is
  // likewise a number in the totals and a list of the distinct parts below.
  json.Key("pictures").Unsigned(figures->pictures.size());
  const ModelData_AnnotationSummary annotations = ModelData_AnnotationSummary::Of(outcome.model);
  json.Key("annotations").BeginObject();
  json.Key("markups").Unsigned(annotations.annotations);
  json.Key("leaders").Unsigned(annotations.leaders);
  json.Key("texts").Unsigned(annotations.texts);
  json.Key("views").Unsigned(annotations.views);
  json.Key("cameras").Unsigned(annotations.views_with_camera);
  json.Key("attributes").Unsigned(annotations.attributes);
  json.EndObject();
  json.EndObject();

  // Must keep the order of figures->pictures, because the "picture" number in a mesh's texture is
  // an index into this array.
  json.Key("pictures").BeginArray();
  for (const ModelData_Picture& picture : figures->pictures) {
    json.BeginObject();
    json.Key("format").String(picture.GetFormat() == ModelData_Picture::Format::JPEG ? "jpeg" : "png");
    json.Key("width").Unsigned(picture.Width());
    json.Key("height").Unsigned(picture.Height());
    json.Key("bytes").Unsigned(picture.Bytes().size());
    json.EndObject();
  }
  json.EndArray();

  json.Key("parts").BeginArray();
  for (const QuarnTool_PartFigures& part : figures->distinct_parts) {
    json.BeginObject();
    json.Key("name").String(QuarnTool_Name(part.part->Name()));
    json.Key("attributes");
    AttributesJson(json, part.part->Attributes());
    json.Key("meshes").BeginArray();
    for (const QuarnTool_MeshFigures& mesh : part.meshes) {
      json.BeginObject();
      json.Key("triangles").Unsigned(mesh.triangles);
      json.Key("points").Unsigned(mesh.points);
      json.Key("color");
      if (mesh.color) {
        ColorJson(json, *mesh.color);
      } else {
        json.Null();
      }
      json.Key("appearance");
      AppearanceJson(json, mesh.set);
      // Unlike AppearanceJson, this and ItemJson write their own keys, so no Key call comes before
      // them.
      TextureJson(json, *figures, mesh.set);
      ItemJson(json, mesh.set);
      json.EndObject();
    }
    json.EndArray();
    json.Key("line_sets").BeginArray();
    for (const QuarnTool_LineSetFigures& lines : part.line_sets) {
      json.BeginObject();
      json.Key("kind").String(lines.is_point_set ? "points" : "polylines");
      json.Key("polylines").Unsigned(lines.polylines);
      json.Key("points").Unsigned(lines.points);
      json.Key("color");
      if (lines.color) {
        ColorJson(json, *lines.color);
      } else {
        json.Null();
      }
      json.Key("appearance");
      AppearanceJson(json, lines.set);
      ItemJson(json, lines.set);
      json.EndObject();
    }
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();

  // The array must be open before the walk starts, since TreeJson writes each top element as a
  // bare object into it.
  json.Key("roots").BeginArray();
  TreeJson tree(json, *figures);
  outcome.model.Accept(tree);
  json.EndArray();

  json.Key("bbox");
  if (figures->box) {
    json.BeginArray();
    for (const double value : *figures->box) {
      json.Number(value);
    }
    json.EndArray();
  } else {
    json.Null();
  }
  json.EndObject();
}

namespace {

// "TESS_3D (172)", or "entity 172" when the reader gave no name.
std::string EntityText(std::uint32_t code, const std::string& name)
{
  return name.empty() ? "entity " + std::to_string(code) : name + " (" + std::to_string(code) + ")";
}

} // namespace

// Prints one line for each section and a final result, and returns the number of errors. Sections
// the reader does not read are counted apart and do not raise that number. A file that gives no
// report or no layout returns 1, so a caller can treat any nonzero value as failure.
std::size_t QuarnTool_PrintCheck(std::ostream& out, const QuarnTool_Outcome& outcome)
{
  if (!outcome.has_conformance) {
    out << outcome.label
        << ": refused: " << (outcome.ok ? "its reader cannot report how it read the file" : outcome.error) << "\n";
    return 1;
  }
  const Base_ConformanceReport& report = outcome.conformance;
  if (!report.has_layout) {
    out << outcome.label << ": refused: " << (outcome.ok ? "the file lists no file structure" : outcome.error) << "\n";
    return 1;
  }
  out << outcome.label << ": " << report.file_structures
      << (report.file_structures == 1 ? " file structure" : " file structures") << "\n";
  out << "  header:           read; version " << report.minimal_version_for_read
      << " needed to read, written by version " << report.authoring_version << "\n";
  std::size_t errors = 0;
  // Only a shortfall is an error; a file longer than its header declares passes without a word.
  if (report.declared_bytes > report.actual_bytes) {
    ++errors;
    out << "  ERROR: truncated: " << report.actual_bytes << " bytes of the " << report.declared_bytes
        << " the header declares\n";
  }
  // Set once a section has shown why reading failed, so the closing block does not report and
  // count the same failure again.
  bool failureShown = false;
  std::size_t notRead = 0;
  // The largest value serves as "none yet", so the first section belonging to a structure, even
  // structure 0, prints its heading.
  std::size_t structure = std::size_t(-1);
  for (const Base_SectionConformance& section : report.sections) {
    if (!section.file_level && section.file_structure != structure) {
      structure = section.file_structure;
      out << "  file structure " << structure << "\n";
    }
    char name[32];
    // Pads the name to 16 characters and cuts it at 31. With 2 spaces before and 2 after at file
    // level, or 4 before within a structure, the text starts at column 20 in both cases, level
    // with the header line above.
    std::snprintf(name, sizeof name, "%-16s", (section.section + ":").c_str());
    out << (section.file_level ? "  " : "    ") << name << (section.file_level ? "  " : "");
    if (section.skipped) {
      ++notRead;
      if (section.section == "geometry") {
        out << "not read (exact geometry was not asked for)\n";
      } else if (section.section == "model file") {
        out << "not read (missing, or it does not read: the file structures' own roots stand in)\n";
      } else {
        out << "not read (this reader does not read " << section.section << " sections)\n";
      }
      continue;
    }
    // Tested before the read flag, so a section that was read in part is reported with what was
    // kept, not as a plain failure. Only a stop at something unsupported escapes the error count.
    if (section.stopped) {
      const std::string kept = section.contents.empty() ? std::string() : "; kept before it: " + section.contents;
      if (section.unsupported) {
        ++notRead;
        out << "not read to its end: " << section.error.ToUTF8() << ", which this reader does not read" << kept << "\n";
      } else {
        ++errors;
        out << "ERROR: reading stopped short: " << section.error.ToUTF8() << kept << "\n";
      }
      continue;
    }
    if (!section.read) {
      // Begins with " in " to follow "reading failed"; the branch for unsupported data cuts those
      // four characters off, so " in TESS_3D (172)" becomes "TESS_3D (172)".
      const std::string where = section.failed_entity_code != 0
                                    ? " in " + EntityText(section.failed_entity_code, section.failed_entity_name)
                                    : std::string();
      if (!section.error.IsEmpty() && outcome.unsupported) {
        // Not a fault of the file: a feature this reader does not read. Said for the file's writer.
        ++notRead;
        failureShown = true;
        out << "not read: it holds " << (where.empty() ? "data" : where.substr(4)) << ", which uses "
            << outcome.unsupported_variant << "; this reader reads " << outcome.supported_variant
            << " only (the file may well conform)\n";
      } else if (!section.error.IsEmpty()) {
        ++errors;
        failureShown = true;
        // A section without an error of its own, when the reading as a whole failed, was simply
        // never come to. It counts neither as an error nor as not read, since the failure is
        // reported elsewhere.
        out << "ERROR: reading failed" << where << ": " << section.error.ToUTF8() << "\n";
      } else if (!report.error.IsEmpty() || !outcome.ok) {
        out << "not reached\n";
      } else if (section.section == "header") {
        ++errors;
        out << "ERROR: its signature is not \"PRC\": the file structure was skipped\n";
      } else {
        // The reading succeeded as a whole, yet this section was neither skipped, stopped nor
        // read, so nothing else would account for it.
        ++errors;
        out << "ERROR: listed but not read\n";
      }
      continue;
    }
    // A header is reported by its size alone, without the entity and leftover bits that the other
    // sections are checked for.
    if (section.section == "header") {
      out << "read, " << section.inflated_bytes << " bytes\n";
      continue;
    }
    // The bit at which the entity ended: 100 bytes with 13 bits left give 800 - 13 = 787. The
    // minimum keeps the unsigned subtraction from wrapping round if more bits are reported left
    // than the section holds.
    const std::uint64_t entityEnd =
        section.inflated_bytes * 8 - std::min(section.bits_left, section.inflated_bytes * 8);
    if (section.inflated_bytes == 0) {
      out << "read, empty\n";
      continue;
    }
    out << EntityText(section.entity_code, section.entity_name) << ", " << section.inflated_bytes << " bytes, ";
    if (!section.contents.empty()) {
      out << section.contents << ", ";
    }
    // Bits left over should all be zero padding. A 1 among them means that the entity was read
    // with the wrong length, even though no step of the reading failed.
    if (section.ones_left) {
      ++errors;
      out << "ERROR: " << section.bits_left << " bits left after the entity hold a 1: the reading went out of step "
          << "(the entity ends at bit " << entityEnd << ")\n";
    } else if (section.bits_left >= 8) {
      // Whole bytes only: 13 bits left are shown as 1 zero byte, and the 5 odd bits are not
      // mentioned.
      const std::uint64_t padding = section.bits_left / 8;
      out << "read to its end; padding: " << padding << (padding == 1 ? " zero byte" : " zero bytes")
          << " after the entity\n";
    } else {
      out << "read to its end (" << section.bits_left << " zero bits to the byte)\n";
    }
  }
  // Catches a failure that no section reported in the loop above, so that a refused file cannot
  // end with "conforms".
  if (!failureShown && (!report.error.IsEmpty() || !outcome.ok)) {
    if (outcome.unsupported) {
      ++notRead;
      out << "  not read: the file uses " << outcome.unsupported_variant << "; this reader reads "
          << outcome.supported_variant << " only\n";
    } else {
      ++errors;
      out << "  ERROR: reading failed: " << (report.error.IsEmpty() ? outcome.error : report.error.ToUTF8()) << "\n";
    }
  }
  std::string result = errors == 0 ? "conforms" : std::to_string(errors) + (errors == 1 ? " error" : " errors");
  // With no errors and two sections left out, the result reads "conforms in what was read (2
  // sections not read)". Once there are errors, their number stands alone.
  if (errors == 0 && notRead > 0) {
    result +=
        " in what was read (" + std::to_string(notRead) + (notRead == 1 ? " section" : " sections") + " not read)";
  }
  out << "result: " << result << "\n";
  return errors;
}

} // namespace quarn::tool
