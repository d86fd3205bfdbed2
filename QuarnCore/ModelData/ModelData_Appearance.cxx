/*
 * Resolves an appearance to a single colour and compares appearances. The kind set at construction
 * decides which stored value counts; ToColor and the comparison ignore the others.
 */
#include <ModelData_Appearance.hxx>

namespace quarn {

ModelData_Appearance::ModelData_Appearance(const ModelData_Color& color) : myKind(Kind::Color), myColor(color) {}

ModelData_Appearance::ModelData_Appearance(const ModelData_Material& material)
    : myKind(Kind::Material), myMaterial(material)
{
}

bool ModelData_Appearance::ToColor(ModelData_Color& color) const
{
  switch (myKind) {
  case Kind::Color:
    color = myColor;
    return true;
  case Kind::Material:
    color = myMaterial.DiffuseColor();
    return true;
  case Kind::Default:
    break;
  }
  return false;
}

bool ModelData_Appearance::ToBaseColor(ModelData_Color& color) const
{
  if (!HasTexture() || myTexture.GetFunction() != ModelData_Texture::Function::Replace) {
    return ToColor(color);
  }
  ModelData_Color own;
  // Under a replacing texture, a material of diffuse alpha 0.5 gives (1, 1, 1, 0.5); a default
  // appearance has no colour and gives alpha 1.
  const float alpha = ToColor(own) ? own.Alpha() : 1.0f;
  color = ModelData_Color(1.0f, 1.0f, 1.0f, alpha);
  return true;
}

bool operator==(const ModelData_Appearance& a, const ModelData_Appearance& b)
{
  // The texture counts for every kind: two default appearances with different textures differ.
  if (a.myKind != b.myKind || a.myTexture != b.myTexture) {
    return false;
  }
  switch (a.myKind) {
  case ModelData_Appearance::Kind::Color:
    return a.myColor == b.myColor;
  case ModelData_Appearance::Kind::Material:
    return a.myMaterial == b.myMaterial;
  case ModelData_Appearance::Kind::Default:
    break;
  }
  return true;
}

} // namespace quarn
