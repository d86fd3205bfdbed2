#pragma once
// Abstract family bases of the entity classes; they add no fields or operations.

#include <PRCSchema_BaseEntity.hxx>
#include <PRCSchema_SharedTopology.hxx>

namespace quarn::internal {

class QUARN_EXPORT PRCSchema_GRAPH : public PRCSchema_BaseEntity
{
};
class QUARN_EXPORT PRCSchema_GRAPH_FillPattern : public PRCSchema_GRAPH
{
};
class QUARN_EXPORT PRCSchema_MISC : public PRCSchema_BaseEntity
{
};
class QUARN_EXPORT PRCSchema_MKP : public PRCSchema_BaseEntity
{
};
class QUARN_EXPORT PRCSchema_RI : public PRCSchema_BaseEntity
{
};
class QUARN_EXPORT PRCSchema_RI_RepresentationItem : public PRCSchema_RI
{
};
// Curves and surfaces are stored and referred to by number like topology (each kind with a table of its own).
class QUARN_EXPORT PRCSchema_CRV : public PRCSchema_BaseEntity, public PRCSchema_SharedTopology
{
};
class QUARN_EXPORT PRCSchema_SURF : public PRCSchema_BaseEntity, public PRCSchema_SharedTopology
{
};
class QUARN_EXPORT PRCSchema_MATH : public PRCSchema_BaseEntity
{
};

class QUARN_EXPORT PRCSchema_TESS : public PRCSchema_BaseEntity
{
};
class QUARN_EXPORT PRCSchema_TOPO : public PRCSchema_BaseEntity
{
};
class QUARN_EXPORT PRCSchema_TOPO_Body : public PRCSchema_BaseEntity
{
};

} // namespace quarn::internal
