#pragma once
// How a vertex set looks: nothing in particular (default), one colour, or a material; any of them may
// carry a texture, which the set's texture coordinates lay over it.

#include "ModelData_Color.hxx"
#include "ModelData_Material.hxx"
#include "ModelData_Texture.hxx"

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

  // A null texture: none (the default).
  void SetTexture(const ModelData_Texture& texture) { myTexture = texture; }
  bool HasTexture() const { return !myTexture.IsNull(); }
  const ModelData_Texture& Texture() const { return myTexture; }

  // The colour a texture combines with: ToColor's, except that a texture that replaces makes it white
  // (keeping the alpha, opaque when there is no colour), so that the picture shows as stored. Without
  // a texture, the same as ToColor.
  bool ToBaseColor(ModelData_Color& color) const;

  friend bool operator==(const ModelData_Appearance& a, const ModelData_Appearance& b);
  friend bool operator!=(const ModelData_Appearance& a, const ModelData_Appearance& b) { return !(a == b); }

private:
  Kind myKind = Kind::Default;
  ModelData_Color myColor;
  ModelData_Material myMaterial;
  ModelData_Texture myTexture;
};

} // namespace quarn
