// The read-back of the STEP files quarn writes: Open CASCADE's reader must take the file, find no
// failure in its entities and have something to transfer. The shapes are not built: that would take as
// long again as writing, and the file's structure is what the writer could get wrong.

#include <QuarnToolStep_Module.hxx>

#include <IFSelect_ReturnStatus.hxx>
#include <Interface_CheckIterator.hxx>
#include <Message.hxx>
#include <Message_Gravity.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <XSControl_WorkSession.hxx>

#include <string>

extern "C" QUARN_TOOL_MODULE_EXPORT int QuarnToolStep_Check(const char* path, std::string* fault)
{
  try {
    // The reader's trace would go to Open CASCADE's printers on standard output: off while it reads.
    const Handle(Message_Messenger)& messenger = Message::DefaultMessenger();
    Message_SequenceOfPrinters removed;
    for (Message_SequenceOfPrinters::Iterator it(messenger->Printers()); it.More(); it.Next()) {
      if (it.Value()->IsKind(STANDARD_TYPE(Message_PrinterOStream))) {
        removed.Append(it.Value());
      }
    }
    for (Message_SequenceOfPrinters::Iterator it(removed); it.More(); it.Next()) {
      messenger->RemovePrinter(it.Value());
    }
    STEPControl_Reader reader;
    const IFSelect_ReturnStatus status = reader.ReadFile(path);
    bool failed = false;
    if (status == IFSelect_RetDone) {
      failed = !reader.WS()->ModelCheckList(Standard_False).IsEmpty(Standard_True);
    }
    const int roots = status == IFSelect_RetDone ? reader.NbRootsForTransfer() : 0;
    for (Message_SequenceOfPrinters::Iterator it(removed); it.More(); it.Next()) {
      messenger->AddPrinter(it.Value());
    }
    if (status != IFSelect_RetDone) {
      *fault = "Open CASCADE cannot read it back";
      return 0;
    }
    if (failed) {
      *fault = "Open CASCADE's checks of its entities fail";
      return 0;
    }
    if (roots == 0) {
      *fault = "it holds nothing to transfer";
      return 0;
    }
    return 1;
  } catch (const Standard_Failure& failure) {
    *fault = std::string("Open CASCADE cannot read it back: ") + failure.GetMessageString();
  } catch (const std::exception& failure) {
    *fault = failure.what();
  } catch (...) {
    *fault = "Open CASCADE cannot read it back";
  }
  return 0;
}
