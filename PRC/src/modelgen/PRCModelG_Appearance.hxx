#pragma once
// Host colours and appearances from PRC graphics styles and materials.

#include <ModelData_Appearance.hxx>
#include <ModelData_Color.hxx>
#include <PRCSchema_BaseEntity.hxx>

#include <optional>

namespace quarn::internal {

class PRCSchema_GRAPH_Style;

// The RGB of a PRCSchema_RGBColor with `alpha` as opacity, in single precision; opaque black when
// `rgb` is null or not a colour.
ModelData_Color PRCModelG_ColorOf(const PRCSchema_Handle& rgb, double alpha);

// A colour style gives a colour appearance (opacity transparency / 255 when defined, else 1), or none
// when its colour number names no colour (0 or out of range). A material style gives a material
// appearance (the material of a texture application stands for it), the default appearance when the
// material is missing. Material alphas that are all 0 are unset and read as 1; when they are all 1
// (or unset), a defined transparency gives the diffuse alpha.
std::optional<ModelData_Appearance> PRCModelG_AppearanceOf(const PRCSchema_GRAPH_Style& style);

// The one colour a style gives faces: that of its appearance (a material's diffuse colour; opaque black
// for a missing material), or none when the style gives no appearance.
std::optional<ModelData_Color> PRCModelG_ColorOfStyle(const PRCSchema_GRAPH_Style& style);

} // namespace quarn::internal
