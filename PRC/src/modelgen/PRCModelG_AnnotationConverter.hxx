#pragma once
// The product manufacturing information of a PRC model in the host model: the markups and leaders that
// product occurrences and part definitions hold become host annotations, their views host views, and
// the attributes of occurrences and parts host metadata.
//
// An occurrence's annotations and views go to the assembly made for it (their coordinates are those
// of what the occurrence shows, which its instance places), its attributes to its instance; a part
// definition's go to its part. Markups and views of an occurrence that the conversion never makes an
// instance of, because it is only a prototype, go to each occurrence whose prototype chain reaches it.
// A markup tessellation that cannot be decoded leaves its annotation without a drawing, with a
// warning: a markup is never worth losing the model.

#include <Base_Memory.hxx>
#include <ModelData_Annotation.hxx>
#include <ModelData_ElementTarget.hxx>
#include <ModelData_View.hxx>
#include <PRCModelG_MarkupTessellation.hxx>
#include <PRCSchema_BaseEntity.hxx>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace quarn::internal {

class PRCBase_Model;
class PRCSchema_ASM_PartDefinition;
class PRCSchema_ASM_ProductOccurrence;
class PRCSchema_MKP_Leader;
class PRCSchema_MKP_Markup;
class PRCSchema_MKP_View;

// Figures of one conversion, for tests and diagnostics.
struct PRCModelG_AnnotationFigures {
  std::size_t markups = 0;               // annotations made
  std::size_t leaders = 0;               // leaders made, those of no markup included
  std::size_t loose_leaders = 0;         // leaders no markup of their holder names
  std::size_t tessellations = 0;         // markup and leader tessellations decoded
  std::size_t failed_tessellations = 0;  // not decoded: the stream could not be walked
  std::size_t missing_tessellations = 0; // tessellation numbers that name no markup tessellation
  std::size_t views = 0;
  std::size_t cameras = 0;               // views given a camera
  std::size_t invalid_cameras = 0;       // cameras without a frame or with fields that are not finite
  std::size_t unresolved_references = 0; // view annotations and references that name nothing
  std::size_t prototype_holders = 0;     // holders drawn through the occurrences whose prototype they are
};

class QUARN_EXPORT PRCModelG_AnnotationConverter
{
public:
  // `model` must outlive the converter. Lengths are multiplied by `lengthFactor`, as the product
  // structure's are.
  PRCModelG_AnnotationConverter(const PRCBase_Model& model, double lengthFactor);
  ~PRCModelG_AnnotationConverter();
  PRCModelG_AnnotationConverter(const PRCModelG_AnnotationConverter&) = delete;
  PRCModelG_AnnotationConverter& operator=(const PRCModelG_AnnotationConverter&) = delete;

  // On the first conversion of `occurrence`: its attributes onto `instance`, its annotations and views
  // onto `assembly`. Either may be null.
  void ConvertOccurrence(const PRCSchema_ASM_ProductOccurrence& occurrence,
                         const Handle(ModelData_ElementTarget) & instance,
                         const Handle(ModelData_ElementTarget) & assembly);
  // On the first conversion of `partDefinition`: its attributes, annotations and views onto `part`.
  // A null part (a definition with no shape) keeps its annotations and views for
  // AttachPartDefinition, called for each place the definition stands.
  void ConvertPartDefinition(const PRCSchema_ASM_PartDefinition& partDefinition,
                             const Handle(ModelData_ElementTarget) & part);
  // A definition converted to no part stands inside `element` (the assembly of its occurrence, whose
  // coordinates are the definition's): its annotations and views go there.
  void AttachPartDefinition(const PRCSchema_ASM_PartDefinition& partDefinition,
                            const Handle(ModelData_ElementTarget) & element);

  // After the walk: the markups and views of prototype-only occurrences, the views' annotations and
  // references resolved, and one warning per kind of trouble met.
  void Finish();

  const PRCModelG_AnnotationFigures& Figures() const { return myFigures; }
  const PRCModelG_MarkupNotes& Notes() const { return myNotes; }

private:
  struct Holder {
    std::size_t record = 0;
    Base_Vector<Handle(ModelData_Annotation)> annotations;
    Base_Vector<Handle(ModelData_View)> views;
    Base_Vector<const PRCSchema_MKP_View*> sources; // the view each of `views` came from
  };
  struct EntityHash {
    std::size_t operator()(const PRCSchema_BaseEntity* entity) const noexcept
    {
      return std::hash<const PRCSchema_BaseEntity*>()(entity);
    }
  };
  template <class V>
  using EntityMap =
      std::unordered_map<const PRCSchema_BaseEntity*, V, EntityHash, std::equal_to<const PRCSchema_BaseEntity*>,
                         Base_Allocator<std::pair<const PRCSchema_BaseEntity* const, V>>>;
  using UidMap = std::unordered_map<std::uint64_t, const PRCSchema_BaseEntity*, std::hash<std::uint64_t>,
                                    std::equal_to<std::uint64_t>,
                                    Base_Allocator<std::pair<const std::uint64_t, const PRCSchema_BaseEntity*>>>;

  // The holder's annotations and views, made on its first call.
  Holder& Convert(const PRCSchema_BaseEntity& holder, const PRCSchema_Handle& markups,
                  const PRCSchema_HandleList& views);
  Handle(ModelData_Annotation) ConvertMarkup(const PRCSchema_MKP_Markup& markup, std::size_t record);
  ModelData_AnnotationLeader ConvertLeader(const PRCSchema_MKP_Leader& leader, std::size_t record);
  Handle(ModelData_View) ConvertView(const PRCSchema_MKP_View& view);
  // Decodes tessellation `index` (1-based) of the record's tessellation section into `drawing`; on failure
  // the drawing stays empty.
  void Draw(std::uint32_t index, std::size_t record, const PRCSchema_Handle& base,
            const TCollection_ExtendedString& name, ModelData_AnnotationDrawing& drawing);
  const PRCModelG_MarkupResources& Resources(std::size_t record);
  // The record of the file structure a reference names (`fallback` when it names its own), or none.
  std::optional<std::size_t> RecordOf(const ModelData_AnnotationReference& reference, std::size_t fallback) const;
  // The entity of `record` with the given type code and unique identifier, or null.
  const PRCSchema_BaseEntity* Find(std::size_t record, std::uint32_t type, std::uint32_t uniqueIdentifier);
  void Resolve(ModelData_AnnotationReference& reference, std::size_t record);
  void ResolveView(ModelData_View& view, const PRCSchema_MKP_View& source, std::size_t record);
  void Attach(const Holder& holder, const Handle(ModelData_ElementTarget) & element) const;
  void Warn(const std::string& message) const;

  const PRCBase_Model& myModel;
  double myLengthFactor;
  EntityMap<std::size_t> myRecordOf;                      // occurrences and part definitions
  EntityMap<Holder> myHolders;                            // in no particular order: never walked in order
  Base_Vector<const PRCSchema_BaseEntity*> myHolderOrder; // the holders, in conversion order
  EntityMap<Handle(ModelData_Annotation)> myAnnotationOf; // markups
  EntityMap<const Standard_Transient*> myElementOf;       // occurrences (instances) and parts
  // Occurrences converted, in order, with their assemblies: their prototypes' markups go there.
  Base_Vector<std::pair<const PRCSchema_ASM_ProductOccurrence*, Handle(ModelData_ElementTarget)>> myOccurrences;
  Base_Vector<Base_UniquePtr<PRCModelG_MarkupResources>> myResources; // per record, made on first use
  Base_Vector<Base_UniquePtr<UidMap>> myIndexes;                      // per record, made on first use
  PRCModelG_AnnotationFigures myFigures;
  PRCModelG_MarkupNotes myNotes;
  PRCModelG_MarkupBudget myBudget;
  std::string myFirstFailure;
};

} // namespace quarn::internal
