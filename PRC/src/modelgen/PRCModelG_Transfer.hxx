#pragma once
// The transfer of a parsed PRC model into a host document model: what PRC_ReaderImpl::Transfer does.

#include <PRCModelG_ExactGeometry.hxx>

#include <memory>

namespace quarn {
class Base_ProgressStatus;
class Base_ReaderParametersImpl;
class ModelData_Model;
} // namespace quarn

namespace quarn::internal {

class PRCBase_Model;

// Converts the product structure reached from the model file's roots (or each file structure's root
// occurrence) into `target`, sets its length unit from the model file's, then finalizes the import. True when it ran;
// false, with `target` untouched, when there is no model. Exceptions of the conversion pass through.
// Bodies of the geometry sections (when they were read) give parts exact geometry as `exact` says. Parts
// whose items give only polylines and points are kept when `keepLineAndPointParts` says so.
bool PRCModelG_Transfer(const std::shared_ptr<PRCBase_Model>& model, ModelData_Model& target,
                        Base_ProgressStatus& status, const Base_ReaderParametersImpl& parameters,
                        const PRCModelG_ExactGeometryOptions& exact = PRCModelG_ExactGeometryOptions(),
                        bool keepLineAndPointParts = false);

} // namespace quarn::internal
