#pragma once
// Host colours and appearances from PRC graphics styles and materials.

#include <ModelData_Appearance.hxx>
#include <ModelData_Color.hxx>
#include <PRCSchema_BaseEntity.hxx>

namespace quarn::internal {

class PRCSchema_GRAPH_Style;

// The RGB of a PRCSchema_RGBColor with `alpha` as opacity, in single precision; opaque black when
// `rgb` is null or not a colour.
QUARN_EXPORT ModelData_Color PRCModelG_ColorOf(const PRCSchema_Handle& rgb, double alpha);

// A colour style gives a colour appearance (opacity transparency / 255 when defined, else 1); a material
// style gives a material appearance (the material of a texture application stands for it); a material
// style whose material is missing gives the default appearance.
QUARN_EXPORT ModelData_Appearance PRCModelG_AppearanceOf(const PRCSchema_GRAPH_Style& style);

} // namespace quarn::internal
