/*
 * Runs one import in sequence: configures a converter, sends the visitor that drives it through
 * the model, then finalizes the target.
 */
#include <PRCModelG_Transfer.hxx>

#include <Base_ReaderParametersImpl.hxx>
#include <ModelG_ReaderHelper.hxx>
#include <PRCBase_Model.hxx>
#include <PRCModelG_ProductStructureConverter.hxx>
#include <PRCModelG_ProductStructureVisitorWithConverter.hxx>

namespace quarn::internal {

bool PRCModelG_Transfer(const std::shared_ptr<PRCBase_Model>& model, ModelData_Model& target,
                        Base_ProgressStatus& status, const Base_ReaderParametersImpl& parameters,
                        const PRCModelG_ExactGeometryOptions& exact)
{
  if (!model) {
    return false;
  }
  PRCModelG_ProductStructureConverter converter(target, status, *model);
  // Must precede Accept, as lengths are scaled during the walk: a factor of 0.001 turns 1500 into
  // 1.5.
  converter.SetLengthFactor(parameters.UnitScale());
  const PRCModelG_ExactGeometry geometry(*model, exact);
  converter.SetExactGeometry(&geometry);
  PRCModelG_ProductStructureVisitorWithConverter visitor(converter);
  model->Accept(visitor);
  // Needs the finished walk; an exception from Accept skips it.
  ModelG_ReaderHelper::FinalizeImport(target, &parameters, status);
  return true;
}

} // namespace quarn::internal
