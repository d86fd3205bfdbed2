#pragma once
// How a vertex set looks: nothing in particular (default), one colour, or a material.

#include "ModelData_Color.hxx"
#include "ModelData_Material.hxx"

namespace quarn {

class QUARN_EXPORT ModelData_Appearance
{
public:
  enum class Kind { Default, Color, Material };

  ModelData_Appearance() = default;
  explicit ModelData_Appearance(const ModelData_Color& color);
  explicit ModelData_Appearance(const ModelData_Material& material);

  Kind GetKind() const { return myKind; }
  bool IsDefault() const { return myKind == Kind::Default; }
  bool HasColor() const { return myKind == Kind::Color; }
  bool HasMaterial() const { return myKind == Kind::Material; }
  // Meaningful only for the matching kind.
  const ModelData_Color& Color() const { return myColor; }
  const ModelData_Material& Material() const { return myMaterial; }

  // The one colour this appearance stands for: its colour, or a material's diffuse colour (whose alpha is
  // the diffuse alpha). A default appearance has none: `color` is left as it was and the result is false.
  bool ToColor(ModelData_Color& color) const;

  friend bool operator==(const ModelData_Appearance& a, const ModelData_Appearance& b);
  friend bool operator!=(const ModelData_Appearance& a, const ModelData_Appearance& b) { return !(a == b); }

private:
  Kind myKind = Kind::Default;
  ModelData_Color myColor;
  ModelData_Material myMaterial;
};

} // namespace quarn
