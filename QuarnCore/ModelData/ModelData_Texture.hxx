#pragma once
// A picture laid over a surface as its base colour: how the picture repeats beyond its edges, how it
// combines with the colour under it, and the map from a mesh's texture coordinates to the picture's.

#include "ModelData_Color.hxx"
#include "ModelData_Picture.hxx"

#include <array>

namespace quarn {

// An affine map of texture coordinates, (u, v) → (a u + b v + c, d u + e v + f); the identity by
// default. Texture coordinates run from 0 to 1 across the picture, u from its left edge, v from its
// bottom row.
class QUARN_EXPORT ModelData_TextureTransformation
{
public:
  ModelData_TextureTransformation() = default;
  ModelData_TextureTransformation(double a, double b, double c, double d, double e, double f);

  // Row 0 gives u, row 1 v; columns 0 and 1 are the linear part, column 2 the translation. Other rows
  // or columns raise Base_Exception.
  double Value(int row, int column) const;
  bool IsIdentity() const;
  void Transform(double& u, double& v) const;
  // This map applied after `first`.
  ModelData_TextureTransformation Multiplied(const ModelData_TextureTransformation& first) const;

  friend bool operator==(const ModelData_TextureTransformation& a, const ModelData_TextureTransformation& b)
  {
    return a.myValues == b.myValues;
  }
  friend bool operator!=(const ModelData_TextureTransformation& a, const ModelData_TextureTransformation& b)
  {
    return !(a == b);
  }

private:
  std::array<double, 6> myValues{1, 0, 0, 0, 1, 0};
};

class QUARN_EXPORT ModelData_Texture
{
public:
  // Beyond the picture's edges (outside 0 to 1): Default leaves it to the writer, which repeats.
  enum class Wrap { Default, Repeat, MirroredRepeat, ClampToEdge, ClampToBorder, Clamp };
  // How the picture's colour c combines with the surface colour s: Modulate c·s (also Default),
  // Replace c alone (the surface's base colour counts as white), Blend s·(1 - c) + b·c with the blend
  // colour b, Decal c over s by c's alpha.
  enum class Function { Default, Modulate, Replace, Blend, Decal };

  // A null texture: no picture.
  ModelData_Texture() = default;
  // The picture with Default wraps and function, a black blend colour and the identity map.
  explicit ModelData_Texture(const ModelData_Picture& picture) : myPicture(picture) {}

  bool IsNull() const { return myPicture.IsNull(); }
  const ModelData_Picture& Picture() const { return myPicture; }

  Wrap WrapS() const { return myWrapS; }
  Wrap WrapT() const { return myWrapT; }
  void SetWrap(Wrap s, Wrap t)
  {
    myWrapS = s;
    myWrapT = t;
  }
  Function GetFunction() const { return myFunction; }
  void SetFunction(Function function) { myFunction = function; }
  const ModelData_Color& BlendColor() const { return myBlendColor; }
  void SetBlendColor(const ModelData_Color& color) { myBlendColor = color; }
  // From the mesh's texture coordinates to the picture's.
  const ModelData_TextureTransformation& Transformation() const { return myTransformation; }
  void SetTransformation(const ModelData_TextureTransformation& transformation) { myTransformation = transformation; }

  friend bool operator==(const ModelData_Texture& a, const ModelData_Texture& b)
  {
    return a.myPicture == b.myPicture && a.myWrapS == b.myWrapS && a.myWrapT == b.myWrapT &&
           a.myFunction == b.myFunction && a.myBlendColor == b.myBlendColor && a.myTransformation == b.myTransformation;
  }
  friend bool operator!=(const ModelData_Texture& a, const ModelData_Texture& b) { return !(a == b); }

private:
  ModelData_Picture myPicture;
  Wrap myWrapS = Wrap::Default;
  Wrap myWrapT = Wrap::Default;
  Function myFunction = Function::Default;
  ModelData_Color myBlendColor;
  ModelData_TextureTransformation myTransformation;
};

} // namespace quarn
