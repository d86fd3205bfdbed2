#pragma once
// An RGBA colour of single-precision components, each kept within 0 to 1.

#include "Base_Macros.hxx"

#include <array>

namespace quarn {

class QUARN_EXPORT ModelData_Color
{
public:
  // Opaque black.
  ModelData_Color() = default;
  ModelData_Color(float red, float green, float blue, float alpha = 1.0f);

  // Component 0 red, 1 green, 2 blue, 3 alpha. Values are clamped to 0..1 (NaN becomes 0); another
  // component number raises Base_Exception.
  void SetValue(int component, float value);
  float Value(int component) const;

  float Red() const { return myValues[0]; }
  float Green() const { return myValues[1]; }
  float Blue() const { return myValues[2]; }
  float Alpha() const { return myValues[3]; }
  const std::array<float, 4>& Values() const { return myValues; }

  friend bool operator==(const ModelData_Color& a, const ModelData_Color& b) { return a.myValues == b.myValues; }
  friend bool operator!=(const ModelData_Color& a, const ModelData_Color& b) { return !(a == b); }

private:
  std::array<float, 4> myValues{0.0f, 0.0f, 0.0f, 1.0f};
};

} // namespace quarn
