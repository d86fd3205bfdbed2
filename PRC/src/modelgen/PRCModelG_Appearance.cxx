#include <PRCModelG_Appearance.hxx>

#include <ModelData_Material.hxx>
#include <PRCSchema_GRAPH_Material.hxx>
#include <PRCSchema_GRAPH_Style.hxx>
#include <PRCSchema_GRAPH_TextureApplication.hxx>
#include <PRCSchema_RGBColor.hxx>

namespace quarn::internal {

ModelData_Color PRCModelG_ColorOf(const PRCSchema_Handle& rgb, double alpha)
{
  const auto* color = PRCSchema_As<PRCSchema_RGBColor>(rgb);
  if (!color) {
    return ModelData_Color(0.0f, 0.0f, 0.0f, 1.0f);
  }
  return ModelData_Color(static_cast<float>(color->red), static_cast<float>(color->green),
                         static_cast<float>(color->blue), static_cast<float>(alpha));
}

std::optional<ModelData_Appearance> PRCModelG_AppearanceOf(const PRCSchema_GRAPH_Style& style)
{
  const double transparency = style.transparency / 255.0;
  if (!style.is_material) {
    if (!PRCSchema_As<PRCSchema_RGBColor>(style.color)) {
      return std::nullopt; // colour number 0: no colour, not black
    }
    return ModelData_Appearance(PRCModelG_ColorOf(style.color, style.is_transparency_defined ? transparency : 1.0));
  }
  const auto* material = PRCSchema_As<PRCSchema_GRAPH_Material>(style.material);
  if (!material) {
    if (const auto* application = PRCSchema_As<PRCSchema_GRAPH_TextureApplication>(style.material)) {
      material = PRCSchema_As<PRCSchema_GRAPH_Material>(application->material);
    }
  }
  if (!material) {
    return ModelData_Appearance();
  }
  double ambient = material->ambient_alpha;
  double diffuse = material->diffuse_alpha;
  double emissive = material->emissive_alpha;
  double specular = material->specular_alpha;
  // Some writers store 0 for all four alphas to mean "unset": taken as given, the part would vanish.
  const bool unset = ambient == 0 && diffuse == 0 && emissive == 0 && specular == 0;
  if (unset) {
    ambient = diffuse = emissive = specular = 1;
  }
  // Alphas that say nothing (all opaque) leave the transparency to the style.
  if (style.is_transparency_defined && ambient == 1 && diffuse == 1 && emissive == 1 && specular == 1) {
    diffuse = transparency;
  }
  return ModelData_Appearance(ModelData_Material(
      PRCModelG_ColorOf(material->ambient, ambient), PRCModelG_ColorOf(material->diffuse, diffuse),
      PRCModelG_ColorOf(material->emissive, emissive), PRCModelG_ColorOf(material->specular, specular),
      static_cast<float>(material->shininess * 128)));
}

std::optional<ModelData_Color> PRCModelG_ColorOfStyle(const PRCSchema_GRAPH_Style& style)
{
  const std::optional<ModelData_Appearance> appearance = PRCModelG_AppearanceOf(style);
  if (!appearance) {
    return std::nullopt;
  }
  // A material style whose material is missing keeps the opaque black it has always given.
  ModelData_Color color(0.0f, 0.0f, 0.0f, 1.0f);
  appearance->ToColor(color);
  return color;
}

} // namespace quarn::internal
