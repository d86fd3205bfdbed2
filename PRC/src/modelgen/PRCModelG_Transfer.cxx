#include <PRCModelG_Transfer.hxx>

#include <Base_Logger.hxx>
#include <Base_ReaderParametersImpl.hxx>
#include <ModelG_ReaderHelper.hxx>
#include <PRCBase_Model.hxx>
#include <PRCModelG_AnnotationConverter.hxx>
#include <PRCModelG_ProductStructureConverter.hxx>
#include <PRCModelG_ProductStructureVisitorWithConverter.hxx>
#include <PRCSchema_ASM_ModelFile.hxx>

#include <cmath>

namespace quarn::internal {

namespace {

// Millimetres per unit of the file: the model file's unit, or millimetres when it gives none. One
// writer stores inches as 1/25.4 (inches per millimetre); no CAD system works in units of 39 µm, so
// that value is read as inches, and the reader says so.
double FileUnit(const PRCBase_Model& model)
{
  const auto* modelFile = PRCSchema_As<PRCSchema_ASM_ModelFile>(model.model_file);
  if (!modelFile || !std::isfinite(modelFile->unit) || modelFile->unit <= 0) {
    return 1.0;
  }
  constexpr double Inch = 25.4;
  if (std::fabs(modelFile->unit * Inch - 1.0) <= 1e-6) {
    Base_LogIfAccepted(3,
                       "PRC model unit: the file states 1/25.4 mm (0.03937 mm), which its writer stores for "
                       "inches; read as inches (25.4 mm)",
                       Base_LoggerLocationInfo(__FILE__, "PRCModelG_Transfer", __LINE__));
    return Inch;
  }
  return modelFile->unit;
}

} // namespace

bool PRCModelG_Transfer(const std::shared_ptr<PRCBase_Model>& model, ModelData_Model& target,
                        Base_ProgressStatus& status, const Base_ReaderParametersImpl& parameters,
                        const PRCModelG_ExactGeometryOptions& exact, bool keepLineAndPointParts)
{
  if (!model) {
    return false;
  }
  PRCModelG_ProductStructureConverter converter(target, status, *model);
  converter.SetLengthFactor(parameters.UnitScale());
  // Points and placements are multiplied by the unit scale, so one unit of the host model is the
  // file's unit divided by it.
  const double unit = FileUnit(*model) / parameters.UnitScale();
  if (std::isfinite(unit) && unit > 0) {
    target.SetLengthUnit(unit);
  }
  converter.SetSkipHidden(!parameters.ReadHiddenElements());
  converter.SetKeepLineAndPointParts(keepLineAndPointParts);
  const PRCModelG_ExactGeometry geometry(*model, exact);
  converter.SetExactGeometry(&geometry);
  PRCModelG_AnnotationConverter annotations(*model, parameters.UnitScale());
  converter.SetAnnotations(&annotations);
  PRCModelG_ProductStructureVisitorWithConverter visitor(converter);
  model->Accept(visitor);
  converter.FeedMeshes(parameters.Threads());
  annotations.Finish();
  ModelG_ReaderHelper::FinalizeImport(target, &parameters, status);
  return true;
}

} // namespace quarn::internal
