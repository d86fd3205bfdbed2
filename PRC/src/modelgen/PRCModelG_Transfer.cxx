#include <PRCModelG_Transfer.hxx>

#include <Base_Logger.hxx>
#include <Base_ReaderParametersImpl.hxx>
#include <Base_TaskPool.hxx>
#include <ModelData_ModelVisitor.hxx>
#include <ModelG_ReaderHelper.hxx>
#include <PRCBase_Model.hxx>
#include <PRCModelG_PolyRepresentationProvider.hxx>
#include <PRCModelG_ProductStructureConverter.hxx>
#include <PRCModelG_ProductStructureVisitorWithConverter.hxx>
#include <PRCSchema_ASM_ModelFile.hxx>

#include <algorithm>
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

// The mesh providers of the model's distinct parts, in the order of a walk: each assembly and part is
// entered once.
class ProviderCollector : public ModelData_ModelVisitor
{
public:
  bool VisitEnter(const Handle(ModelData_Assembly) &, const ModelData_Transformation&, bool isFirstVisit) override
  {
    return isFirstVisit;
  }
  void VisitPart(const Handle(ModelData_Part) & part, const ModelData_Transformation&, bool isFirstVisit) override
  {
    if (!isFirstVisit) {
      return;
    }
    for (const ModelData_PolyRepresentation& representation : part->Representations()) {
      const auto& impl = representation.Impl();
      if (impl.IsNull()) {
        continue;
      }
      for (std::size_t k = impl->next_provider; k < impl->providers.size(); ++k) {
        if (auto* provider = dynamic_cast<PRCModelG_PolyRepresentationProvider*>(impl->providers[k].get())) {
          providers.push_back(provider);
        }
      }
    }
  }
  Base_Vector<PRCModelG_PolyRepresentationProvider*> providers;
};

// On several threads, the meshes the host will ask for are built now, side by side: each provider keeps
// its set (or its failure) for the representation's first Get, which still feeds them in its order. A
// provider only reads the entities it was given, and the representation that holds it outlives this.
void PrepareMeshes(const ModelData_Model& model, unsigned threads)
{
  if (Base_TaskPool::Resolve(threads) == 1) {
    return;
  }
  ProviderCollector collector;
  model.Accept(collector);
  // A representation shared by parts lists its providers once.
  auto& providers = collector.providers;
  std::sort(providers.begin(), providers.end());
  providers.erase(std::unique(providers.begin(), providers.end()), providers.end());
  Base_ParallelFor(threads, collector.providers.size(), [&](std::size_t i) { collector.providers[i]->Prepare(); });
}

} // namespace

bool PRCModelG_Transfer(const std::shared_ptr<PRCBase_Model>& model, ModelData_Model& target,
                        Base_ProgressStatus& status, const Base_ReaderParametersImpl& parameters,
                        const PRCModelG_ExactGeometryOptions& exact)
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
  const PRCModelG_ExactGeometry geometry(*model, exact);
  converter.SetExactGeometry(&geometry);
  PRCModelG_ProductStructureVisitorWithConverter visitor(converter);
  model->Accept(visitor);
  PrepareMeshes(target, parameters.Threads());
  ModelG_ReaderHelper::FinalizeImport(target, &parameters, status);
  return true;
}

} // namespace quarn::internal
