/*
 * Reads the block that representation items share, and provides the filter through which items
 * show visitors their triangle tessellation. While parsing, the tessellation is only an index. A
 * queued resolver turns it into a handle later, so the filter is of use only after linking.
 */
#include <PRCSchema_RepresentationItemContent.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCRM_RepresentationItemContentLinkResolver.hxx>
#include <PRCSchema_ROOT_PRCBaseWithGraphics.hxx>
#include <PRCSchema_TESS_3D.hxx>
#include <PRCSchema_TESS_3D_Compressed.hxx>

namespace quarn::internal {

void PRCSchema_RepresentationItemContent::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  auto resolver = std::make_unique<PRCRM_RepresentationItemContentLinkResolver>(PRCSchema_Handle(this), context);
  base = PRCRM_ReadEmbedded<PRCSchema_ROOT_PRCBaseWithGraphics>(view, context);
  index_local_coordinate_system = PRCRM_ReadUnsigned(view);
  // Goes to the resolver alone and is not kept on the entity, unlike the coordinate system index.
  resolver->tessellation = PRCRM_ReadUnsigned(view);
  context.link_resolvers.push_back(std::move(resolver));
}

PRCSchema_Handle PRCSchema_ItemTriangleTessellation(const PRCSchema_Handle& content)
{
  PRCSchema_Handle tessellation = PRCSchema_ItemTessellation(content);
  // A null tessellation fails both casts and so ends in the null result, as does one of another
  // class.
  if (PRCSchema_As<PRCSchema_TESS_3D>(tessellation) || PRCSchema_As<PRCSchema_TESS_3D_Compressed>(tessellation)) {
    return tessellation;
  }
  return PRCSchema_Handle();
}

void PRCSchema_RepresentationItemContent::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
