#pragma once
// Annotation texts as filled geometry that any viewer shows: each glyph's outline from FreeType, flattened
// and triangulated with GLU's tessellator (non-zero winding, as fonts need), sized and placed in the
// text's box. The font is the family the text names when it is installed, else one of DejaVu's (Debian's
// fonts-dejavu-core); a character it lacks comes from the first of DejaVu's faces that has it.
// Triangles are meant to be drawn from both sides.
//
// Placement in the box origin + a·x_axis + b·y_axis (0 ≤ a ≤ width, 0 ≤ b ≤ height): the font's line
// (ascent + descent) is scaled to the box height with its baseline at b = 0.2·height, and the string's
// advance is stretched or compressed to the box width, starting at a = 0.

#include <ModelData_AnnotationDrawing.hxx>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace quarn::tool {

struct QuarnTool_TextGlyphs {
  // Triangle corners, three doubles each and three corners a triangle, in the coordinates of the box.
  std::vector<double> xyz;
  // The first triangle of each glyph with ink, in reading order (spaces have none).
  std::vector<std::size_t> glyph_first;
  // The font file used; empty when the text was not drawn (no font, an empty string, a degenerate box).
  std::string font_file;
  // Characters that neither the font nor DejaVu's core faces have (each drawn as the font's
  // replacement box), in order.
  std::vector<char32_t> missing;

  std::size_t Glyphs() const { return glyph_first.size(); }
  std::size_t Triangles() const { return xyz.size() / 9; }
};

// A glyph source for one conversion: fonts are opened and glyphs triangulated once, then reused. Not
// shared between threads.
class QuarnTool_Glyphs
{
public:
  QuarnTool_Glyphs();
  ~QuarnTool_Glyphs();
  QuarnTool_Glyphs(const QuarnTool_Glyphs&) = delete;
  QuarnTool_Glyphs& operator=(const QuarnTool_Glyphs&) = delete;

  // The font file for a family: the family itself when it is installed, else DejaVu Sans (DejaVu Sans
  // Mono for names that say monospace or Courier, DejaVu Serif for names that say serif or Times).
  // Empty when none of them is installed.
  static std::string FontFileFor(const std::string& family);

  // The text's glyphs in its box. Nothing (no font file) for an empty string, a box without area or
  // with axes that are not finite, or when no font can be opened.
  QuarnTool_TextGlyphs Draw(const ModelData_AnnotationText& text);

private:
  struct Impl;
  std::unique_ptr<Impl> myImpl;
};

} // namespace quarn::tool
