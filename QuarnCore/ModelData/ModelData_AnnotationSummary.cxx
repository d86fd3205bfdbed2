/*
 * Walks a model once and adds up figures for its annotations, views and attributes. Of hands a
 * Counter to the model's Accept; the walk calls back for instances, assemblies and parts, and
 * Count writes straight into the summary that Of then returns. The walk's first-visit flag keeps
 * elements distinct, while the Counter's own set of addresses does the same for annotations and
 * views.
 */
#include <ModelData_AnnotationSummary.hxx>

#include <ModelData_ModelVisitor.hxx>

#include <unordered_set>

namespace quarn {
namespace {

using Seen = std::unordered_set<const Standard_Transient*, std::hash<const Standard_Transient*>,
                                std::equal_to<const Standard_Transient*>, Base_Allocator<const Standard_Transient*>>;

// Counts on first visits only and does not descend again into what it has seen: every element is
// entered once, however often the model places it.
class Counter : public ModelData_ModelVisitor
{
public:
  explicit Counter(ModelData_AnnotationSummary& summary) : mySummary(summary) {}

  bool VisitEnter(const Handle(ModelData_Instance) & instance, const ModelData_Transformation&,
                  bool isFirstVisit) override
  {
    if (isFirstVisit) {
      Count(*instance);
    }
    return isFirstVisit;
  }
  bool VisitEnter(const Handle(ModelData_Assembly) & assembly, const ModelData_Transformation&,
                  bool isFirstVisit) override
  {
    if (isFirstVisit) {
      Count(*assembly);
    }
    return isFirstVisit;
  }
  void VisitPart(const Handle(ModelData_Part) & part, const ModelData_Transformation&, bool isFirstVisit) override
  {
    if (isFirstVisit) {
      Count(*part);
    }
  }

private:
  static void Add(ModelData_AnnotationSummary& summary, const ModelData_AnnotationDrawing& drawing)
  {
    summary.polylines += drawing.NumberOfPolylines();
    summary.triangles += drawing.NumberOfTriangles();
    summary.texts += drawing.Texts().size();
  }

  void Count(const ModelData_ElementTarget& element)
  {
    // Must run once per element: attributes are added with no check for repeats, unlike
    // annotations and views, which several elements may share.
    mySummary.attributes += element.Attributes().Size();
    for (const Handle(ModelData_Annotation) & annotation : element.Annotations()) {
      if (!mySeen.insert(annotation.get()).second) {
        continue;
      }
      ++mySummary.annotations;
      // Leader drawings go into the same totals: an annotation drawing 2 polylines, with one
      // leader drawing 1, adds 3 polylines, 1 annotation and 1 leader.
      Add(mySummary, annotation->Drawing());
      mySummary.leaders += annotation->Leaders().size();
      for (const ModelData_AnnotationLeader& leader : annotation->Leaders()) {
        Add(mySummary, leader.drawing);
      }
    }
    for (const Handle(ModelData_View) & view : element.Views()) {
      if (!mySeen.insert(view.get()).second) {
        continue;
      }
      ++mySummary.views;
      mySummary.views_with_camera += view->Camera().has_value() ? 1 : 0;
      mySummary.default_views += view->IsDefault() ? 1 : 0;
    }
  }

  ModelData_AnnotationSummary& mySummary;
  // Annotations and views can share one set, since distinct live objects have distinct addresses.
  Seen mySeen;
};

} // namespace

ModelData_AnnotationSummary ModelData_AnnotationSummary::Of(const ModelData_Model& model)
{
  ModelData_AnnotationSummary summary;
  Counter counter(summary);
  model.Accept(counter);
  return summary;
}

} // namespace quarn
