// Annotation texts as glyph triangles: what a known string draws, where it lands in its box, and every
// text of the dev corpus files that carry PMI drawn.

#include <QuarnTool_Glyphs.hxx>
#include <QuarnTool_Session.hxx>

#include <ModelData_ModelVisitor.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

namespace quarn::tool {
namespace {

ModelData_AnnotationText Text(const char* string, double width, double height)
{
  ModelData_AnnotationText text;
  text.text = TCollection_ExtendedString(string, true);
  text.font_name = "DejaVu Sans";
  text.width = width;
  text.height = height;
  return text;
}

double Area(const QuarnTool_TextGlyphs& glyphs, std::size_t firstTriangle, std::size_t endTriangle)
{
  double area = 0;
  for (std::size_t t = firstTriangle; t < endTriangle; ++t) {
    const double* p = &glyphs.xyz[9 * t];
    const gp_XYZ a(p[0], p[1], p[2]), b(p[3], p[4], p[5]), c(p[6], p[7], p[8]);
    area += (b - a).Crossed(c - a).Modulus() / 2;
  }
  return area;
}

bool Covered(const QuarnTool_TextGlyphs& glyphs, double x, double y)
{
  for (std::size_t t = 0; t < glyphs.Triangles(); ++t) {
    const double* p = &glyphs.xyz[9 * t];
    const auto side = [&](int i, int j) {
      return (p[3 * j] - p[3 * i]) * (y - p[3 * i + 1]) - (p[3 * j + 1] - p[3 * i + 1]) * (x - p[3 * i]);
    };
    const double s0 = side(0, 1), s1 = side(1, 2), s2 = side(2, 0);
    if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) {
      return true;
    }
  }
  return false;
}

TEST(Glyphs, KnownStringDrawsItsInkedGlyphsInsideItsBox)
{
  if (QuarnTool_Glyphs::FontFileFor("DejaVu Sans").empty()) {
    GTEST_SKIP() << "no DejaVu font installed";
  }
  QuarnTool_Glyphs glyphs;
  // A mirrored, sheared frame, as writers make them: the box is all that counts.
  ModelData_AnnotationText text = Text("Ab 1,5", 30, 6);
  text.origin = gp_XYZ(10, 20, 5);
  text.x_axis = gp_XYZ(-2, 0, 0);
  text.y_axis = gp_XYZ(0.5, -1, 0);
  const QuarnTool_TextGlyphs drawn = glyphs.Draw(text);
  ASSERT_EQ(drawn.Glyphs(), 5u); // the space has no ink
  EXPECT_TRUE(drawn.missing.empty());
  for (std::size_t g = 0; g < drawn.Glyphs(); ++g) {
    const std::size_t end = g + 1 < drawn.Glyphs() ? drawn.glyph_first[g + 1] : drawn.Triangles();
    EXPECT_GT(Area(drawn, drawn.glyph_first[g], end), 0) << "glyph " << g;
  }
  // Box coordinates of every corner: origin + a x + b y, solved in the plane z = 5.
  double lowA = 1e9, highA = -1e9, lowB = 1e9, highB = -1e9;
  for (std::size_t i = 0; i < drawn.xyz.size(); i += 3) {
    EXPECT_DOUBLE_EQ(drawn.xyz[i + 2], 5);
    const double b = (drawn.xyz[i + 1] - 20) / -1;
    const double a = (drawn.xyz[i] - 10 - 0.5 * b) / -2;
    lowA = std::min(lowA, a), highA = std::max(highA, a), lowB = std::min(lowB, b), highB = std::max(highB, b);
  }
  EXPECT_GE(lowA, 0);
  EXPECT_LE(highA, 30);
  EXPECT_GT(highA, 27); // the advance fills the width
  // The comma descends below the baseline (0.2 h), the capital stands well above it.
  EXPECT_GE(lowB, 0);
  EXPECT_LT(lowB, 1.2);
  EXPECT_LE(highB, 6);
  EXPECT_GT(highB, 4.5);
}

TEST(Glyphs, CountersStayOpenAndEmptyOrDegenerateTextsDrawNothing)
{
  if (QuarnTool_Glyphs::FontFileFor("DejaVu Sans").empty()) {
    GTEST_SKIP() << "no DejaVu font installed";
  }
  QuarnTool_Glyphs glyphs;
  // The hole of an O is a contour of its own wound the other way: the non-zero rule leaves it empty.
  const QuarnTool_TextGlyphs o = glyphs.Draw(Text("O", 10, 10));
  ASSERT_EQ(o.Glyphs(), 1u);
  EXPECT_FALSE(Covered(o, 5, 2 + 0.36 * 10));
  EXPECT_TRUE(Covered(o, 0.9, 2 + 0.36 * 10)); // the stroke at the left

  for (const ModelData_AnnotationText& text :
       {Text("", 10, 2), Text("   ", 10, 2), Text("A", 0, 2), Text("A", 10, 0)}) {
    EXPECT_TRUE(glyphs.Draw(text).xyz.empty());
  }
  ModelData_AnnotationText flat = Text("A", 10, 2);
  flat.y_axis = flat.x_axis; // no area
  EXPECT_TRUE(glyphs.Draw(flat).xyz.empty());
  flat.y_axis = gp_XYZ(0, std::nan(""), 0);
  EXPECT_TRUE(glyphs.Draw(flat).xyz.empty());

  // Two lines share the height; the longest fills the width.
  const QuarnTool_TextGlyphs two = glyphs.Draw(Text("AA\nA", 10, 10));
  EXPECT_EQ(two.Glyphs(), 3u);
}

TEST(Glyphs, UnknownFamiliesFallBackToDejaVu)
{
  const std::string sans = QuarnTool_Glyphs::FontFileFor("DejaVu Sans");
  if (sans.empty()) {
    GTEST_SKIP() << "no DejaVu font installed";
  }
  EXPECT_EQ(QuarnTool_Glyphs::FontFileFor("No Such Family 42"), sans);
  EXPECT_EQ(QuarnTool_Glyphs::FontFileFor(""), sans);
  EXPECT_NE(QuarnTool_Glyphs::FontFileFor("Courier New").find("DejaVuSansMono"), std::string::npos);

  // A GD&T symbol DejaVu Sans lacks comes from DejaVu Sans Mono; one no core face has is its box.
  QuarnTool_Glyphs glyphs;
  const QuarnTool_TextGlyphs perpendicular = glyphs.Draw(Text("\u27C2", 5, 5));
  EXPECT_EQ(perpendicular.Glyphs(), 1u);
  EXPECT_TRUE(perpendicular.missing.empty());
  const QuarnTool_TextGlyphs position = glyphs.Draw(Text("\u2316", 5, 5));
  EXPECT_EQ(position.Glyphs(), 1u);
  EXPECT_EQ(position.missing, std::vector<char32_t>{0x2316});
}

// Every text of the distinct annotations of a model, drawn.
class TextDrawer : public ModelData_ModelVisitor
{
public:
  bool VisitEnter(const Handle(ModelData_Assembly) & assembly, const ModelData_Transformation&, bool first) override
  {
    Draw(*assembly, first);
    return first;
  }
  void VisitPart(const Handle(ModelData_Part) & part, const ModelData_Transformation&, bool first) override
  {
    Draw(*part, first);
  }

  QuarnTool_Glyphs glyphs;
  std::size_t texts = 0, drawn = 0, glyphCount = 0, emptyStrings = 0, blankStrings = 0;
  std::set<char32_t> missing;
  std::set<std::string> fonts;

  std::size_t glyphsWithoutArea = 0;
  // The farthest a corner lies outside its box, in box heights: up or down (or off its plane), and
  // along the reading direction, where a glyph's ink may pass its advance (the tail of a J).
  double overshoot = 0;
  double sideways = 0;

private:
  // Each glyph has area; every corner lies in the box's plane and inside the box, but for what fonts
  // draw past their line and their advances.
  void Check(const ModelData_AnnotationText& text, const QuarnTool_TextGlyphs& g)
  {
    for (std::size_t k = 0; k < g.Glyphs(); ++k) {
      const std::size_t end = k + 1 < g.Glyphs() ? g.glyph_first[k + 1] : g.Triangles();
      glyphsWithoutArea += Area(g, g.glyph_first[k], end) > 0 ? 0 : 1;
    }
    const gp_XYZ& x = text.x_axis;
    const gp_XYZ& y = text.y_axis;
    const double xx = x.Dot(x), xy = x.Dot(y), yy = y.Dot(y), det = xx * yy - xy * xy;
    for (std::size_t i = 0; i < g.xyz.size(); i += 3) {
      const gp_XYZ d = gp_XYZ(g.xyz[i], g.xyz[i + 1], g.xyz[i + 2]) - text.origin;
      const double a = (yy * d.Dot(x) - xy * d.Dot(y)) / det;
      const double b = (xx * d.Dot(y) - xy * d.Dot(x)) / det;
      const double off = (d - a * x - b * y).Modulus() / std::sqrt(yy) / text.height;
      overshoot = std::max({overshoot, -b / text.height, (b - text.height) / text.height, off});
      sideways = std::max({sideways, -a / text.height, (a - text.width) / text.height});
    }
  }

  void Draw(const ModelData_AnnotationDrawing& drawing)
  {
    for (const ModelData_AnnotationText& text : drawing.Texts()) {
      ++texts;
      const QuarnTool_TextGlyphs g = glyphs.Draw(text);
      drawn += g.Glyphs() > 0 ? 1 : 0;
      glyphCount += g.Glyphs();
      missing.insert(g.missing.begin(), g.missing.end());
      Check(text, g);
      emptyStrings += text.text.IsEmpty() ? 1 : 0;
      bool blank = !text.text.IsEmpty();
      for (int i = 1; i <= text.text.Length(); ++i) {
        blank = blank && (text.text.Value(i) == ' ' || text.text.Value(i) == '\n' || text.text.Value(i) == '\r');
      }
      blankStrings += blank ? 1 : 0;
      if (!g.font_file.empty()) {
        fonts.insert(std::filesystem::path(g.font_file).filename().string());
      }
    }
  }
  void Draw(const ModelData_ElementTarget& element, bool first)
  {
    if (!first) {
      return;
    }
    for (const Handle(ModelData_Annotation) & annotation : element.Annotations()) {
      if (mySeen.insert(annotation.get()).second) {
        Draw(annotation->Drawing());
        for (const ModelData_AnnotationLeader& leader : annotation->Leaders()) {
          Draw(leader.drawing);
        }
      }
    }
  }
  std::set<const Standard_Transient*> mySeen;
};

TEST(Glyphs, EveryTextOfTheDevCorpusPmiFilesBecomesGlyphs)
{
  const std::filesystem::path corpus = std::filesystem::path(QUARN_SHARED_DIR) / "corpus";
  if (!std::filesystem::is_directory(corpus)) {
    GTEST_SKIP() << "no corpus at " << corpus;
  }
  if (QuarnTool_Glyphs::FontFileFor("DejaVu Sans").empty()) {
    GTEST_SKIP() << "no DejaVu font installed";
  }
  // Texts as test_AnnotationCorpus counts them, those with an empty string among them.
  const struct {
    const char* file;
    std::size_t texts, empty;
  } files[] = {
      {"pmi_sample.stream-23.prc", 176, 4},
      {"Bracket-with-PMI.attachment-Bracket_Shock_PMI_data.stream-12.prc", 176, 4},
      {"MBD_Demo_v10.stream-48.prc", 76, 0},
      {"nist_ftc_assembly_7-8-9-10.stream-1158.prc", 826, 0},
      {"Release-to-Manufacturing_Prendergast.stream-6.prc", 255, 23},
  };
  QuarnTool_Settings settings;
  settings.plugin_dirs.push_back(QUARN_PLUGIN_DIR);
  settings.quiet = true;
  QuarnTool_Session session(settings);
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    QuarnTool_Stream stream;
    stream.label = f.file;
    stream.path = (corpus / f.file).string();
    const QuarnTool_Outcome outcome = session.Read(stream, true);
    ASSERT_TRUE(outcome.ok) << outcome.error;
    TextDrawer drawer;
    outcome.model.Accept(drawer);
    EXPECT_EQ(drawer.texts, f.texts);
    EXPECT_EQ(drawer.emptyStrings, f.empty);
    EXPECT_EQ(drawer.drawn, f.texts - f.empty - drawer.blankStrings);
    // Only two GD&T symbols are in none of DejaVu's core faces: position and the circled M.
    for (const char32_t c : drawer.missing) {
      EXPECT_TRUE(c == 0x2316 || c == 0x24C2) << std::hex << std::uint32_t(c);
    }
    EXPECT_EQ(drawer.glyphsWithoutArea, 0u);
    EXPECT_LT(drawer.overshoot, 0.05);
    EXPECT_LT(drawer.sideways, 0.2);
    std::string fonts;
    for (const std::string& font : drawer.fonts) {
      fonts += " " + font;
    }
    std::cout << f.file << ": " << drawer.drawn << " texts drawn, " << drawer.blankStrings << " blank, "
              << drawer.glyphCount << " glyphs, out of the box by " << drawer.overshoot << " h, sideways "
              << drawer.sideways << " h, fonts" << fonts << "\n";
  }
}

} // namespace
} // namespace quarn::tool
