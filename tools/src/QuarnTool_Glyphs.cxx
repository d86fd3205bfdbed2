#include <QuarnTool_Glyphs.hxx>

#include <QuarnTool_Figures.hxx>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <GL/glu.h>

#if QUARN_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

namespace quarn::tool {

namespace {

// Longer strings are drawn up to here: a label, not a document.
constexpr std::size_t kMaxCharacters = 4096;
// Curves are flattened to within this fraction of the em, at most this many segments each.
constexpr double kFlatness = 1.0 / 256;
constexpr int kMaxSegments = 32;

const char* const kDejaVuDir = "/usr/share/fonts/truetype/dejavu/";

std::string Lower(std::string text)
{
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// The DejaVu family that stands in for `family`.
std::pair<const char*, const char*> StandIn(const std::string& family)
{
  const std::string name = Lower(family);
  if (name.find("mono") != std::string::npos || name.find("courier") != std::string::npos) {
    return {"DejaVu Sans Mono", "DejaVuSansMono.ttf"};
  }
  if ((name.find("serif") != std::string::npos && name.find("sans") == std::string::npos) ||
      name.find("times") != std::string::npos) {
    return {"DejaVu Serif", "DejaVuSerif.ttf"};
  }
  return {"DejaVu Sans", "DejaVuSans.ttf"};
}

#if QUARN_HAVE_FONTCONFIG
// The file of an installed family of that very name (any case), or empty: fontconfig's best match
// for an unknown family is some other font, which would make the output depend on the machine's
// configuration.
std::string InstalledFamily(const std::string& family)
{
  // Matching is not safe across threads on every version: one lookup at a time.
  static std::mutex lock;
  const std::lock_guard<std::mutex> guard(lock);
  // A configuration of our own, loaded once and released at exit: the process's default one may be
  // another library's, and is never released.
  struct Configuration {
    FcConfig* config = FcInitLoadConfigAndFonts();
    ~Configuration()
    {
      if (config) {
        FcConfigDestroy(config);
      }
    }
  };
  static Configuration configuration;
  FcConfig* const config = configuration.config;
  if (family.empty() || !config) {
    return {};
  }
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) {
    return {};
  }
  std::string file;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
    FcChar8* name = nullptr;
    bool same = false;
    for (int i = 0; !same && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
      same = FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.c_str())) == 0;
    }
    FcChar8* path = nullptr;
    FcBool outline = FcFalse;
    if (same && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
        FcPatternGetBool(match, FC_OUTLINE, 0, &outline) == FcResultMatch && outline) {
      file = reinterpret_cast<const char*>(path);
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return file;
}
#else
// Without fontconfig, the DejaVu families are the ones known to be installed where they usually are.
std::string InstalledFamily(const std::string& family)
{
  for (const char* known : {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"}) {
    if (Lower(family) == Lower(known)) {
      const std::string file = kDejaVuDir + std::string(StandIn(known).second);
      return std::filesystem::is_regular_file(file) ? file : std::string();
    }
  }
  return {};
}
#endif

using Point2 = std::array<double, 2>;
using Contour = std::vector<Point2>;

struct Outline {
  std::vector<Contour> contours;
  double tolerance = 1;
};

int Segments(double deviation, double tolerance)
{
  const double n = std::ceil(std::sqrt(std::max(deviation, 0.0) / tolerance));
  return std::clamp(static_cast<int>(std::isfinite(n) ? n : 1), 1, kMaxSegments);
}

Point2 Of(const FT_Vector* v)
{
  return {double(v->x), double(v->y)};
}

int MoveTo(const FT_Vector* to, void* user)
{
  static_cast<Outline*>(user)->contours.push_back({Of(to)});
  return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
  auto* outline = static_cast<Outline*>(user);
  if (outline->contours.empty()) {
    return 1;
  }
  outline->contours.back().push_back(Of(to));
  return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
  auto* outline = static_cast<Outline*>(user);
  if (outline->contours.empty()) {
    return 1;
  }
  Contour& contour = outline->contours.back();
  const Point2 p0 = contour.back();
  const Point2 p1 = Of(control);
  const Point2 p2 = Of(to);
  // A quadratic's chord is at most |p0 - 2 p1 + p2| / 4 from the curve; n segments divide that by n².
  const int n = Segments(std::hypot(p0[0] - 2 * p1[0] + p2[0], p0[1] - 2 * p1[1] + p2[1]) / 4, outline->tolerance);
  for (int i = 1; i <= n; ++i) {
    const double t = double(i) / n;
    const double u = 1 - t;
    contour.push_back(
        {u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0], u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1]});
  }
  return 0;
}

int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
{
  auto* outline = static_cast<Outline*>(user);
  if (outline->contours.empty()) {
    return 1;
  }
  Contour& contour = outline->contours.back();
  const Point2 p0 = contour.back();
  const Point2 p1 = Of(control1);
  const Point2 p2 = Of(control2);
  const Point2 p3 = Of(to);
  const double d = std::max(std::hypot(p0[0] - 2 * p1[0] + p2[0], p0[1] - 2 * p1[1] + p2[1]),
                            std::hypot(p1[0] - 2 * p2[0] + p3[0], p1[1] - 2 * p2[1] + p3[1]));
  const int n = Segments(d * 3 / 4, outline->tolerance);
  for (int i = 1; i <= n; ++i) {
    const double t = double(i) / n;
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
    contour.push_back({a * p0[0] + b * p1[0] + c * p2[0] + e * p3[0], a * p0[1] + b * p1[1] + c * p2[1] + e * p3[1]});
  }
  return 0;
}

// What GLU's tessellator hands back: with an edge-flag callback it gives separate triangles only.
struct Tessellation {
  std::deque<std::array<double, 3>> vertices; // stable addresses, as GLU keeps pointers to them
  std::vector<double> xy;                     // two doubles a corner, three corners a triangle
  bool failed = false;
};

void GLAPIENTRY OnBegin(GLenum, void*) {}
void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {}
void GLAPIENTRY OnEnd(void*) {}
void GLAPIENTRY OnError(GLenum, void* data)
{
  static_cast<Tessellation*>(data)->failed = true;
}
void GLAPIENTRY OnVertex(void* vertex, void* data)
{
  const auto* v = static_cast<const std::array<double, 3>*>(vertex);
  auto* tessellation = static_cast<Tessellation*>(data);
  tessellation->xy.push_back((*v)[0]);
  tessellation->xy.push_back((*v)[1]);
}
// Where contours cross, a new vertex at the crossing.
void GLAPIENTRY OnCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* data)
{
  auto* tessellation = static_cast<Tessellation*>(data);
  tessellation->vertices.push_back({coords[0], coords[1], coords[2]});
  *out = &tessellation->vertices.back();
}

template <class F> _GLUfuncptr Callback(F* f)
{
  return reinterpret_cast<_GLUfuncptr>(f);
}

// The outline's filled area as triangles (x, y per corner), by the non-zero rule.
std::vector<double> Triangulate(const std::vector<Contour>& contours)
{
  GLUtesselator* tess = gluNewTess();
  if (!tess) {
    return {};
  }
  Tessellation tessellation;
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, Callback(&OnBegin));
  gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, Callback(&OnEdgeFlag));
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA, Callback(&OnVertex));
  gluTessCallback(tess, GLU_TESS_END_DATA, Callback(&OnEnd));
  gluTessCallback(tess, GLU_TESS_COMBINE_DATA, Callback(&OnCombine));
  gluTessCallback(tess, GLU_TESS_ERROR_DATA, Callback(&OnError));
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
  gluTessNormal(tess, 0, 0, 1);
  gluTessBeginPolygon(tess, &tessellation);
  for (const Contour& contour : contours) {
    gluTessBeginContour(tess);
    for (const Point2& p : contour) {
      tessellation.vertices.push_back({p[0], p[1], 0});
      gluTessVertex(tess, tessellation.vertices.back().data(), &tessellation.vertices.back());
    }
    gluTessEndContour(tess);
  }
  gluTessEndPolygon(tess);
  gluDeleteTess(tess);
  if (tessellation.failed) {
    return {};
  }
  tessellation.xy.resize(tessellation.xy.size() - tessellation.xy.size() % 6);
  return std::move(tessellation.xy);
}

struct Glyph {
  std::vector<double> xy; // triangles in font units, baseline at y = 0, pen at x = 0
  double advance = 0;
};

struct Face {
  FT_Face face = nullptr;
  double ascender = 0;
  double descender = 0;
  std::map<FT_UInt, Glyph> glyphs;
};

// UTF-16 to code points; a lone surrogate becomes U+FFFD.
std::vector<char32_t> CodePoints(const TCollection_ExtendedString& text)
{
  std::vector<char32_t> out;
  const int length = text.Length();
  for (int i = 1; i <= length && out.size() < kMaxCharacters; ++i) {
    const char32_t c = text.Value(i);
    if (c >= 0xD800 && c < 0xDC00 && i < length) {
      const char32_t low = text.Value(i + 1);
      if (low >= 0xDC00 && low < 0xE000) {
        out.push_back(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    out.push_back(c >= 0xD800 && c < 0xE000 ? 0xFFFD : c);
  }
  return out;
}

} // namespace

struct QuarnTool_Glyphs::Impl {
  FT_Library library = nullptr;
  std::map<std::string, std::string> fileOf;          // family → font file
  std::map<std::string, std::unique_ptr<Face>> faces; // font file → face (null: cannot be opened)
  std::vector<Face*> fallbacks;
  bool fallbacksMade = false;

  ~Impl()
  {
    for (auto& [file, face] : faces) {
      if (face) {
        FT_Done_Face(face->face);
      }
    }
    if (library) {
      FT_Done_FreeType(library);
    }
  }

  // DejaVu's core faces that have a file, opened on first use.
  const std::vector<Face*>& Fallbacks()
  {
    if (!fallbacksMade) {
      fallbacksMade = true;
      for (const char* family : {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"}) {
        const std::string file = QuarnTool_Glyphs::FontFileFor(family);
        if (Face* face = file.empty() ? nullptr : FaceOf(file)) {
          if (std::find(fallbacks.begin(), fallbacks.end(), face) == fallbacks.end()) {
            fallbacks.push_back(face);
          }
        }
      }
    }
    return fallbacks;
  }

  Face* FaceOf(const std::string& file)
  {
    const auto found = faces.find(file);
    if (found != faces.end()) {
      return found->second.get();
    }
    std::unique_ptr<Face> face;
    FT_Face ft = nullptr;
    if (library && FT_New_Face(library, file.c_str(), 0, &ft) == 0) {
      if (FT_IS_SCALABLE(ft) && ft->units_per_EM > 0) {
        face = std::make_unique<Face>();
        face->face = ft;
        face->ascender = ft->ascender;
        face->descender = ft->descender;
        if (face->ascender - face->descender <= 0) {
          face->ascender = 0.8 * ft->units_per_EM;
          face->descender = -0.2 * ft->units_per_EM;
        }
      } else {
        FT_Done_Face(ft);
      }
    }
    return (faces[file] = std::move(face)).get();
  }

  const Glyph& GlyphOf(Face& face, FT_UInt index)
  {
    const auto found = face.glyphs.find(index);
    if (found != face.glyphs.end()) {
      return found->second;
    }
    Glyph glyph;
    if (FT_Load_Glyph(face.face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
      const FT_GlyphSlot slot = face.face->glyph;
      glyph.advance = double(slot->advance.x);
      if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0) {
        Outline outline;
        outline.tolerance = face.face->units_per_EM * kFlatness;
        FT_Outline_Funcs funcs{};
        funcs.move_to = &MoveTo;
        funcs.line_to = &LineTo;
        funcs.conic_to = &ConicTo;
        funcs.cubic_to = &CubicTo;
        if (FT_Outline_Decompose(&slot->outline, &funcs, &outline) == 0) {
          for (Contour& contour : outline.contours) {
            if (contour.size() > 1 && contour.front() == contour.back()) {
              contour.pop_back();
            }
          }
          outline.contours.erase(std::remove_if(outline.contours.begin(), outline.contours.end(),
                                                [](const Contour& c) { return c.size() < 3; }),
                                 outline.contours.end());
          glyph.xy = Triangulate(outline.contours);
        }
      }
    }
    return face.glyphs.emplace(index, std::move(glyph)).first->second;
  }
};

QuarnTool_Glyphs::QuarnTool_Glyphs() : myImpl(std::make_unique<Impl>())
{
  if (FT_Init_FreeType(&myImpl->library) != 0) {
    myImpl->library = nullptr;
  }
}

QuarnTool_Glyphs::~QuarnTool_Glyphs() = default;

std::string QuarnTool_Glyphs::FontFileFor(const std::string& family)
{
  std::string file = InstalledFamily(family);
  if (file.empty()) {
    const auto [standIn, standInFile] = StandIn(family);
    file = InstalledFamily(standIn);
    if (file.empty() && std::filesystem::is_regular_file(kDejaVuDir + std::string(standInFile))) {
      file = kDejaVuDir + std::string(standInFile);
    }
  }
  return file;
}

QuarnTool_TextGlyphs QuarnTool_Glyphs::Draw(const ModelData_AnnotationText& text)
{
  QuarnTool_TextGlyphs out;
  const gp_XYZ& x = text.x_axis;
  const gp_XYZ& y = text.y_axis;
  const bool finite = std::isfinite(x.Modulus()) && std::isfinite(y.Modulus()) &&
                      std::isfinite(text.origin.Modulus()) && std::isfinite(text.width) && std::isfinite(text.height);
  if (!finite || !(text.width > 0) || !(text.height > 0) || x.Crossed(y).Modulus() <= 0) {
    return out;
  }
  // Lines of the string, split at line feeds (a carriage return before one is dropped).
  std::vector<std::vector<char32_t>> lines(1);
  for (const char32_t c : CodePoints(text.text)) {
    if (c == U'\n') {
      if (!lines.back().empty() && lines.back().back() == U'\r') {
        lines.back().pop_back();
      }
      lines.emplace_back();
    } else {
      lines.back().push_back(c == U'\t' ? U' ' : c);
    }
  }
  const std::string family = QuarnTool_Name(text.font_name);
  auto file = myImpl->fileOf.find(family);
  if (file == myImpl->fileOf.end()) {
    file = myImpl->fileOf.emplace(family, FontFileFor(family)).first;
  }
  Face* face = file->second.empty() ? nullptr : myImpl->FaceOf(file->second);
  if (!face) {
    return out;
  }
  // A character the font lacks is taken from the first of DejaVu's core faces that has it (GD&T
  // symbols are in DejaVu Sans Mono), scaled to the same line height; else the font's replacement box.
  const auto faceFor = [&](char32_t c, FT_UInt& index) -> Face* {
    index = FT_Get_Char_Index(face->face, c);
    if (index != 0) {
      return face;
    }
    for (Face* other : myImpl->Fallbacks()) {
      if (other != face && (index = FT_Get_Char_Index(other->face, c)) != 0) {
        return other;
      }
    }
    out.missing.push_back(c);
    return face;
  };
  // Every line is laid out with its glyphs' advances in the units of the text's face; the longest
  // fills the width.
  struct Placed {
    const Glyph* glyph;
    double pen;
    double scale; // from the glyph's face to the text's
  };
  const double line = face->ascender - face->descender;
  std::vector<std::vector<Placed>> placed(lines.size());
  double longest = 0;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    double pen = 0;
    for (const char32_t c : lines[l]) {
      if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
        continue; // control characters draw nothing and take no room
      }
      FT_UInt index = 0;
      Face* from = faceFor(c, index);
      const Glyph& glyph = myImpl->GlyphOf(*from, index);
      const double scale = line / (from->ascender - from->descender);
      placed[l].push_back({&glyph, pen, scale});
      pen += glyph.advance * scale;
    }
    longest = std::max(longest, pen);
  }
  if (!(longest > 0)) {
    return out;
  }
  out.font_file = file->second;
  const double lineHeight = text.height / double(lines.size());
  const double sx = text.width / longest;
  const double sy = lineHeight / line;
  for (std::size_t l = 0; l < placed.size(); ++l) {
    // The first line at the top; each line's baseline a fifth of its height above its bottom.
    const double baseline = text.height - double(l + 1) * lineHeight + 0.2 * lineHeight;
    for (const Placed& p : placed[l]) {
      if (p.glyph->xy.empty()) {
        continue;
      }
      out.glyph_first.push_back(out.xyz.size() / 9);
      for (std::size_t i = 0; i + 1 < p.glyph->xy.size(); i += 2) {
        const double a = (p.pen + p.glyph->xy[i] * p.scale) * sx;
        const double b = baseline + p.glyph->xy[i + 1] * p.scale * sy;
        const gp_XYZ q = text.origin + a * x + b * y;
        out.xyz.insert(out.xyz.end(), {q.X(), q.Y(), q.Z()});
      }
    }
  }
  return out;
}

} // namespace quarn::tool
