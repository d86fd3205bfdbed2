/*
 * Builds a material from grey defaults or from given values. The default constructor takes its
 * shininess from the member initialiser in the class, so changing that changes the default
 * material.
 */
#include <ModelData_Material.hxx>

namespace quarn {

ModelData_Material::ModelData_Material()
    : myAmbient(0.2f, 0.2f, 0.2f), myDiffuse(0.8f, 0.8f, 0.8f), myEmissive(0.0f, 0.0f, 0.0f),
      mySpecular(0.0f, 0.0f, 0.0f)
{
}

ModelData_Material::ModelData_Material(const ModelData_Color& ambient, const ModelData_Color& diffuse,
                                       const ModelData_Color& emissive, const ModelData_Color& specular,
                                       float shininess)
    : myAmbient(ambient), myDiffuse(diffuse), myEmissive(emissive), mySpecular(specular), myShininess(shininess)
{
}

} // namespace quarn
