/*
 * Converts PRC colours, materials and styles to the host's appearance objects. The style's
 * material flag picks the path: a plain colour with one opacity, or a material whose four colours
 * each carry their own alpha. Entities of an unexpected type lead to fallback values, not to
 * exceptions.
 */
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

ModelData_Appearance PRCModelG_AppearanceOf(const PRCSchema_GRAPH_Style& style)
{
  if (!style.is_material) {
    // A stored value of 51 gives an opacity of 0.2, and 255 gives 1.
    const double alpha = style.is_transparency_defined ? style.transparency / 255.0 : 1.0;
    return ModelData_Appearance(PRCModelG_ColorOf(style.color, alpha));
  }
  const auto* material = PRCSchema_As<PRCSchema_GRAPH_Material>(style.material);
  if (!material) {
    // Only one step is followed: what the application refers to must itself be a material, or the
    // default appearance results.
    if (const auto* application = PRCSchema_As<PRCSchema_GRAPH_TextureApplication>(style.material)) {
      material = PRCSchema_As<PRCSchema_GRAPH_Material>(application->material);
    }
  }
  if (!material) {
    return ModelData_Appearance();
  }
  // Shininess is scaled by 128, so 0.25 becomes 32.
  return ModelData_Appearance(ModelData_Material(PRCModelG_ColorOf(material->ambient, material->ambient_alpha),
                                                 PRCModelG_ColorOf(material->diffuse, material->diffuse_alpha),
                                                 PRCModelG_ColorOf(material->emissive, material->emissive_alpha),
                                                 PRCModelG_ColorOf(material->specular, material->specular_alpha),
                                                 static_cast<float>(material->shininess * 128)));
}

} // namespace quarn::internal
