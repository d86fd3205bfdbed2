#pragma once
// Abstract family bases of the entity classes; they add no fields or operations.

#include <PRCSchema_BaseEntity.hxx>
#include <PRCSchema_SharedTopology.hxx>

namespace quarn::internal {

class PRCSchema_GRAPH : public PRCSchema_BaseEntity
{
};
class PRCSchema_GRAPH_FillPattern : public PRCSchema_GRAPH
{
};
class PRCSchema_MISC : public PRCSchema_BaseEntity
{
};
class PRCSchema_MKP : public PRCSchema_BaseEntity
{
};
class PRCSchema_RI : public PRCSchema_BaseEntity
{
};
class PRCSchema_RI_RepresentationItem : public PRCSchema_RI
{
};
// Curves and surfaces are stored and referred to by number like topology (each kind with a table of its own).
class PRCSchema_CRV : public PRCSchema_BaseEntity, public PRCSchema_SharedTopology
{
};
class PRCSchema_SURF : public PRCSchema_BaseEntity, public PRCSchema_SharedTopology
{
};
class PRCSchema_MATH : public PRCSchema_BaseEntity
{
};

class PRCSchema_TESS : public PRCSchema_BaseEntity
{
};
class PRCSchema_TOPO : public PRCSchema_BaseEntity
{
};
class PRCSchema_TOPO_Body : public PRCSchema_BaseEntity
{
};

} // namespace quarn::internal
