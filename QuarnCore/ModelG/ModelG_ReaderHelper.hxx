#pragma once
// What a reader calls at the end of a transfer into a document model.

#include <Base_Macros.hxx>

namespace quarn {

class Base_ProgressStatus;
class Base_ReaderParametersImpl;
class ModelData_Model;

class QUARN_EXPORT ModelG_ReaderHelper
{
public:
  // Ends an import into `model`: marks it complete, unless `progress` was cancelled (the model then holds
  // what was built so far and stays marked incomplete). Changes no element and builds no mesh: meshes
  // still feed on demand. `parameters` (the reader's, possibly null) asks for nothing here yet. Returns
  // whether the model was marked complete.
  static bool FinalizeImport(ModelData_Model& model, const Base_ReaderParametersImpl* parameters,
                             const Base_ProgressStatus& progress);
};

} // namespace quarn
