#pragma once
// Decodes the code stream of a markup tessellation into drawing primitives: polylines, filled
// triangles (of triangle blocks, quadrilaterals, polygons and cones), points and texts, with the
// colour, font and line width in force, the placements of the matrix blocks applied, and the content
// of screen-plane, fixed-size and symbol blocks kept relative to their anchors.

#include <Base_Memory.hxx>
#include <ModelData_AnnotationDrawing.hxx>
#include <ModelData_Color.hxx>
#include <PRCSchema_BaseEntity.hxx>

#include <TCollection_ExtendedString.hxx>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quarn::internal {

class PRCSchema_ASM_FileStructureGlobals;
class PRCSchema_TESS_Markup;

// What a code stream names in the globals of its file structure: colours by component number, fonts
// by 1-based key number (the keys of every family in turn) and symbols by fill-pattern number.
class QUARN_EXPORT PRCModelG_MarkupResources
{
public:
  struct Font {
    TCollection_ExtendedString name;
    std::uint32_t size = 0;
    std::uint32_t attributes = 0;
  };

  PRCModelG_MarkupResources() = default;
  explicit PRCModelG_MarkupResources(const PRCSchema_ASM_FileStructureGlobals* globals);

  const PRCSchema_HandleList* colors = nullptr;
  const PRCSchema_HandleList* fill_patterns = nullptr;
  Base_Vector<Font> fonts;
};

// What a decoding met that does not stop it but says the stream was not what writers write; summed
// over the tessellations of a transfer, for one warning each.
struct QUARN_EXPORT PRCModelG_MarkupNotes {
  std::size_t leftover_doubles = 0;  // tessellations whose doubles were not all used
  std::size_t unused_texts = 0;      // tessellations with strings no text entry used
  std::size_t open_blocks = 0;       // blocks the stream left open, closed at its end
  std::size_t block_sizes = 0;       // opening counts that are neither the block's own nor its total
  std::size_t inner_counts = 0;      // colour, font, symbol or text entries with other than one inner code
  std::size_t projective_rows = 0;   // matrices whose fourth row is not (0, 0, 0, 1), ignored
  std::size_t bad_indexes = 0;       // colour, font, text or symbol numbers that name nothing
  std::size_t odd_counts = 0;        // point counts that are not whole points, triangles or quadrilaterals
  std::size_t nested_symbols = 0;    // symbols inside a symbol's picture, skipped
  std::size_t unfilled_polygons = 0; // concave polygons too long to triangulate by ears, filled as fans
  std::size_t unknown_primitives =
      0; // kinds no writer is known to write (patterns, stipples, pictures), kept or skipped

  void Add(const PRCModelG_MarkupNotes& other);
  bool Any() const;
};

// What the streams of one transfer may draw beyond the points they store: a cone entry's 3 doubles draw
// up to 192 points and a symbol entry draws its whole picture, so without a bound a small hostile stream
// asks for gigabytes. The corpus draws a few thousand such points per file.
struct PRCModelG_MarkupBudget {
  std::size_t generated_points = std::size_t(1) << 20;
};

// Decodes `tessellation` and appends what it draws to `drawing`, starting with colour `color` and the
// default line width. Points of the holder's frame are multiplied by `lengthFactor`; content inside a
// block stays in the block's units. A stream that cannot be walked (an entry past the end of the codes
// or the doubles, a kind that means nothing, a closing entry that matches no open block, blocks nested
// deeper than MaxBlockDepth, a matrix that is not finite, cones and symbols past `budget`) raises
// PRCBase_Exception; `drawing` may then hold part of the stream, so callers decode into a drawing of
// their own.
QUARN_EXPORT void PRCModelG_DecodeMarkupTessellation(const PRCSchema_TESS_Markup& tessellation,
                                                     const PRCModelG_MarkupResources& resources,
                                                     const ModelData_Color& color, double lengthFactor,
                                                     ModelData_AnnotationDrawing& drawing, PRCModelG_MarkupNotes& notes,
                                                     PRCModelG_MarkupBudget& budget);
constexpr std::size_t MaxBlockDepth = 16;

// Markup strings are bytes: read as UTF-8 and, when they are not well-formed UTF-8, as Latin-1. The
// text ends at a NUL, as host strings do.
QUARN_EXPORT TCollection_ExtendedString PRCModelG_MarkupString(std::string_view bytes);

} // namespace quarn::internal
