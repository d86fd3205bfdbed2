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

bool operator==(const ModelData_Appearance& a, const ModelData_Appearance& b)
{
  if (a.myKind != b.myKind) {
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
