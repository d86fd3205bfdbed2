#pragma once
// A Phong material: ambient, diffuse, emissive and specular colours (alpha in each) and a shininess.

#include "ModelData_Color.hxx"

namespace quarn {

class QUARN_EXPORT ModelData_Material
{
public:
  // Fixed-function defaults: ambient 0.2 grey, diffuse 0.8 grey, black emissive and specular, shininess 0.
  ModelData_Material();
  // `shininess` is the specular exponent, 0 to 128 in the fixed-function convention; it is kept as given.
  ModelData_Material(const ModelData_Color& ambient, const ModelData_Color& diffuse, const ModelData_Color& emissive,
                     const ModelData_Color& specular, float shininess);

  const ModelData_Color& AmbientColor() const { return myAmbient; }
  const ModelData_Color& DiffuseColor() const { return myDiffuse; }
  const ModelData_Color& EmissiveColor() const { return myEmissive; }
  const ModelData_Color& SpecularColor() const { return mySpecular; }
  float Shininess() const { return myShininess; }

  void SetAmbientColor(const ModelData_Color& color) { myAmbient = color; }
  void SetDiffuseColor(const ModelData_Color& color) { myDiffuse = color; }
  void SetEmissiveColor(const ModelData_Color& color) { myEmissive = color; }
  void SetSpecularColor(const ModelData_Color& color) { mySpecular = color; }
  void SetShininess(float shininess) { myShininess = shininess; }

  friend bool operator==(const ModelData_Material& a, const ModelData_Material& b)
  {
    return a.myAmbient == b.myAmbient && a.myDiffuse == b.myDiffuse && a.myEmissive == b.myEmissive &&
           a.mySpecular == b.mySpecular && a.myShininess == b.myShininess;
  }
  friend bool operator!=(const ModelData_Material& a, const ModelData_Material& b) { return !(a == b); }

private:
  ModelData_Color myAmbient;
  ModelData_Color myDiffuse;
  ModelData_Color myEmissive;
  ModelData_Color mySpecular;
  float myShininess = 0.0f;
};

} // namespace quarn
