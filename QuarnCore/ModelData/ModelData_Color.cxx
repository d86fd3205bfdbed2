/*
 * Keeps colour components within range by clamping each value on its way in, and checks component
 * numbers before they index the array.
 */
#include <ModelData_Color.hxx>

#include <Base_Exception.hxx>

#include <string>

namespace quarn {
namespace {

float Clamped(float value)
{
  // Written as a negated test because comparisons with NaN are false: NaN and -0.5 give 0, while
  // 1.7 gives 1 below.
  if (!(value > 0.0f)) { // also NaN
    return 0.0f;
  }
  return value < 1.0f ? value : 1.0f;
}

void CheckComponent(int component)
{
  if (component < 0 || component > 3) {
    throw Base_Exception(Base_UTF16String("ModelData_Color: no colour component " + std::to_string(component) +
                                          " (components are 0 to 3)"));
  }
}

} // namespace

ModelData_Color::ModelData_Color(float red, float green, float blue, float alpha)
    : myValues{Clamped(red), Clamped(green), Clamped(blue), Clamped(alpha)}
{
}

void ModelData_Color::SetValue(int component, float value)
{
  CheckComponent(component);
  myValues[static_cast<std::size_t>(component)] = Clamped(value);
}

float ModelData_Color::Value(int component) const
{
  CheckComponent(component);
  return myValues[static_cast<std::size_t>(component)];
}

} // namespace quarn
