#pragma once
// The block that point and spot lights share: content, colour numbers, location and attenuations.

#include <PRCRM_Reading.hxx>
#include <PRCSchema_ContentPRCRefBase.hxx>
#include <PRCSchema_Vector3D.hxx>

namespace quarn::internal {

template <class Light>
void PRCSchema_ReadPositionedLight(Light& light, PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  light.content = PRCRM_ReadEmbedded<PRCSchema_ContentPRCRefBase>(view, context);
  for (std::uint32_t& number : light.color_numbers) {
    number = PRCRM_ReadUnsigned(view);
  }
  light.location = PRCRM_ReadEmbedded<PRCSchema_Vector3D>(view, context);
  light.constant_attenuation = PRCRM_ReadDouble(view);
  light.linear_attenuation = PRCRM_ReadDouble(view);
  light.quadratic_attenuation = PRCRM_ReadDouble(view);
}

} // namespace quarn::internal
