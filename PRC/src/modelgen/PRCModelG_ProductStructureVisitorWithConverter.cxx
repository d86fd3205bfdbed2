/*
 * Turns the walk over product occurrences and part definitions into calls on the converter that
 * build the host assembly. Entering an occurrence finds or creates its instance in
 * converted_elements, opens it on the converter and walks the part and sons resolved for it; a
 * part definition is converted, annotated and added in one go. An occurrence's VisitEnter leaves
 * one entry on myOpen unless it throws, and the matching VisitLeave takes it off to know what to
 * undo.
 */
#include <PRCModelG_ProductStructureVisitorWithConverter.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCBase_Exception.hxx>
#include <PRCModelG_ProductStructureConverter.hxx>
#include <PRCSchema_ASM_PartDefinition.hxx>
#include <PRCSchema_ASM_ProductOccurrence.hxx>

#include <string>

namespace quarn::internal {

namespace {

constexpr std::size_t kMapBlockSize = 24600;
constexpr std::size_t kInitialBuckets = 8;

} // namespace

// The map is keyed by entity address, so the entities must stay alive while the visitor is in use:
// a reused address would find another entity's element.
PRCModelG_ProductStructureVisitorWithConverter::PRCModelG_ProductStructureVisitorWithConverter(
    PRCModelG_ProductStructureConverter& converter)
    : converted_elements(kInitialBuckets, EntityHash(), std::equal_to<const PRCSchema_BaseEntity*>(),
                         NCollection_StdAllocator<Entry>(new NCollection_IncAllocator(kMapBlockSize))),
      myConverter(&converter)
{
  converted_elements.max_load_factor(1.0f);
}

PRCModelG_ProductStructureVisitorWithConverter::~PRCModelG_ProductStructureVisitorWithConverter() = default;

bool PRCModelG_ProductStructureVisitorWithConverter::VisitEnter(const PRCSchema_ASM_ProductOccurrence& occurrence)
{
  // Tested before anything is pushed, so the throw leaves myOpen and the converter's graphics as
  // they were. With a limit of 512, the 513th nested occurrence throws.
  if (myOpen.size() >= MaxOccurrenceDepth) {
    throw PRCBase_Exception("PRC product structure: occurrences nested deeper than " +
                            std::to_string(MaxOccurrenceDepth) + " levels");
  }
  bool isFirstVisit = false;
  Handle(ModelData_ElementTarget) instance;
  PRCModelG_OccurrenceContent content;
  PRCModelG_GraphicsState graphics = PRCModelG_GraphicsState::Enter(myConverter->CurrentGraphics(), occurrence.base);
  if (myConverter->SkipHidden() && (!graphics.shown || graphics.removed)) {
    // VisitLeave pops this entry as well; false tells it that no graphics and no assembly were
    // opened.
    myOpen.push_back({false});
    return false;
  }
  const auto found = converted_elements.find(&occurrence);
  if (found == converted_elements.end()) {
    content = PRCModelG_ResolveOccurrence(occurrence);
    instance = myConverter->CreateOccurrenceInstance(occurrence, content.placed_by);
    // Stored before the sons are walked, so an occurrence reached again from below itself is found
    // in the map and the recursion ends.
    converted_elements.emplace(&occurrence, instance);
    isFirstVisit = true;
  } else {
    instance = found->second;
  }
  myOpen.push_back({true});
  if (!myConverter->EnterOccurrence(occurrence, instance, isFirstVisit)) {
    // Pushed even though nothing below is walked, because VisitLeave pops graphics for every
    // entered occurrence.
    myConverter->PushGraphics(std::move(graphics));
    return false;
  }
  myConverter->PushGraphics(std::move(graphics));
  // The occurrence shows what its prototypes and external data give it, which its own Accept does
  // not know of: walk that here and let Accept visit nothing more.
  PRCBase_AcceptChild(content.part, *this);
  if (content.sons) {
    PRCBase_AcceptChildren(*content.sons, *this);
  }
  return false;
}

bool PRCModelG_ProductStructureVisitorWithConverter::VisitEnter(const PRCSchema_ASM_PartDefinition& partDefinition)
{
  // Decided anew at each visit, before the map is looked up, since the state starts from the
  // graphics of the current parent.
  if (myConverter->SkipHidden()) {
    const PRCModelG_GraphicsState graphics =
        PRCModelG_GraphicsState::Enter(myConverter->CurrentGraphics(), partDefinition.base);
    if (!graphics.shown || graphics.removed) {
      return false;
    }
  }
  Handle(ModelData_ElementTarget) part;
  bool isFirstVisit = false;
  const auto found = converted_elements.find(&partDefinition);
  if (found == converted_elements.end()) {
    part = myConverter->ConvertPartDefinition(partDefinition);
    // A null part is stored too, so a definition that gives none is not converted again under its
    // next parent.
    converted_elements.emplace(&partDefinition, part);
    isFirstVisit = true;
  } else {
    part = found->second;
  }
  myConverter->AnnotatePartDefinition(partDefinition, part, isFirstVisit);
  myConverter->VisitEnterPart(part, isFirstVisit);
  myConverter->VisitLeavePart();
  return false;
}

void PRCModelG_ProductStructureVisitorWithConverter::VisitLeave(const PRCSchema_ASM_ProductOccurrence&)
{
  if (myOpen.empty()) {
    return;
  }
  const OpenOccurrence open = myOpen.back();
  myOpen.pop_back();
  // Undone in the reverse order of VisitEnter, which pushes the graphics after EnterOccurrence.
  if (open.entered) {
    myConverter->PopGraphics();
    myConverter->LeaveOccurrence();
  }
}

} // namespace quarn::internal
