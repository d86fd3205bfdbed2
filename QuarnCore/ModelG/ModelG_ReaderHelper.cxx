/*
 * Ends an import by turning the cancelled state of its progress into the model's completeness
 * mark, which is also the result.
 */
#include <ModelG_ReaderHelper.hxx>

#include <Base_Progress.hxx>
#include <ModelData_Model.hxx>

namespace quarn {

bool ModelG_ReaderHelper::FinalizeImport(ModelData_Model& model, const Base_ReaderParametersImpl*,
                                         const Base_ProgressStatus& progress)
{
  const bool isComplete = !progress.WasCanceled();
  model.SetComplete(isComplete);
  return isComplete;
}

} // namespace quarn
