#include <PRC_ReaderImpl.hxx>

#include <Base_AnalyticsCollector.hxx>
#include <Base_FileSystemHelper.hxx>
#include <Base_Logger.hxx>
#include <Base_TaskPool.hxx>
#include <PRCBase_Exception.hxx>
#include <PRCModelG_Transfer.hxx>
#include <PRCRM_Parser.hxx>

#include <boost/iostreams/device/mapped_file.hpp>

#include <exception>
#include <optional>
#include <string>

namespace quarn::internal {

namespace {

constexpr int WarningLevel = 3;
constexpr int ErrorLevel = 4;

void Log(int level, const Base_UTF16String& message, int line)
{
  Base_Logger& logger = Base_Logger::GlobalInstance();
  if (!logger.CanAccept(level)) {
    return;
  }
  Base_LoggerMessageBuffer buffer;
  buffer << message;
  const Base_LoggerMessageConverter converter;
  logger.ForcedLog(level, converter(buffer),
                   Base_LoggerLocationInfo("PRC_ReaderImpl.cxx", "PRC_ReaderImpl::ReadFile", line));
}

void LogReadError(const Base_UTF16String& message, int line)
{
  Log(ErrorLevel, message, line);
}

// A file cut short is read as far as it goes; the warning says why what follows may be missing.
void WarnIfTruncated(const PRCRM_Parser& parser, const Base_UTF16String& fileName)
{
  if (parser.IsTruncated()) {
    Log(WarningLevel,
        "PRC_Reader: the file " + fileName +
            " is truncated: " + Base_UTF16String(std::to_string(parser.ActualSize()).c_str()) + " bytes of the " +
            Base_UTF16String(std::to_string(parser.DeclaredSize()).c_str()) +
            " its header declares; reading what is there",
        __LINE__);
  }
}

// Why a file without the signature is not read: said of its first bytes. Such a file is no error of
// the format (the host may try another reader), so it is not logged.
Base_UTF16String WhyNotPRC(const boost::iostreams::mapped_file_source& file)
{
  if (file.size() == 0) {
    return "the file is empty";
  }
  if (file.size() >= 5 && std::string(file.data(), 5) == "%PDF-") {
    return "the file is a PDF, not a PRC stream: read it as a .pdf file";
  }
  return "the file is not PRC: it does not begin with \"PRC\"";
}

} // namespace

PRC_ReaderImpl::PRC_ReaderImpl() = default;

// Members go in reverse order: the model, then the parameters, then the host base.
PRC_ReaderImpl::~PRC_ReaderImpl() = default;

bool PRC_ReaderImpl::ReadFile(const Base_UTF16String& fileName)
{
  Base_AnalyticsCollector& analytics = Base_AnalyticsCollector::GlobalInstance();
  analytics.AddParam(AnalyticsToken(), "format", "prc");
  analytics.AddReaderParameters(AnalyticsToken(), myParameters);
  ClearConformance();
  myFileName = fileName;

  // The budget covers the file's bytes when they are not a regular file's (read into memory), every
  // inflated section and every entity.
  const Base_MemoryBudget::Scope budget(myParameters.MaxMemory());
  // Declared before the parser: the mapping outlives it.
  boost::iostreams::mapped_file_source file;
  try {
    file = Base_FileSystemHelper::MapFileForRead(fileName);
  } catch (const std::exception& error) {
    const auto* access = dynamic_cast<const BaseError_FileAccess*>(&error);
    SetLastError("cannot read the file " + fileName + ": " +
                 Base_UTF16String(access ? access->Reason().c_str() : static_cast<const char*>(error.what())));
    LogReadError("PRC_Reader: failed to read the file " + fileName +
                     " due to: " + Base_UTF16String(static_cast<const char*>(error.what())),
                 __LINE__);
    return false;
  }

  // On several threads, the sections inflated ahead of the reading and the tessellations rebuilt
  // beside it hold memory that a reading on one thread does not hold at the same point: a read there
  // that meets the memory budget is done again on one thread, from the start, so that what is read or
  // refused, and the sentence that says so, are those of one thread. What the first read logged is
  // held until then, and dropped with it.
  const unsigned threads = myParameters.Threads();
  if (Base_TaskPool::Resolve(threads) > 1) {
    bool metBudget = false;
    const bool read = Parse(file, fileName, threads, &metBudget);
    if (!metBudget) {
      return read;
    }
    ClearConformance();
  }
  return Parse(file, fileName, 1, nullptr);
}

bool PRC_ReaderImpl::Parse(const boost::iostreams::mapped_file_source& file, const Base_UTF16String& fileName,
                           unsigned threads, bool* metBudget)
{
  Base_Vector<Base_LogRecord> held;
  const auto log = [&] {
    for (const Base_LogRecord& record : held) {
      Base_LogIfAccepted(record.level, record.message, record.location);
    }
  };
  std::shared_ptr<PRCBase_Model> model;
  PRCRM_Parser parser(file);
  parser.ProgressStatus() = ProgressStatus();
  {
    std::optional<PRCExport_ReaderConformance::Recorder> recorder;
    try {
      parser.Context().read_compressed_tessellations = myParameters.ReadCompressedTessellations();
      parser.Context().threads = threads;
      parser.Context().held_logs = metBudget ? &held : nullptr;
      parser.SetReadGeometry(myParameters.ReadExactGeometry());
      recorder.emplace(*this, parser);
      model = parser.Parse();
      if (metBudget && parser.Context().met_memory_budget) {
        *metBudget = true;
        return false;
      }
    } catch (const PRCBase_Exception& error) {
      log();
      recorder.reset();
      WarnIfTruncated(parser, fileName);
      RecordFailure(error.What());
      SetLastError(error.What());
      LogReadError("PRC_Parser: failed to parse the file " + fileName + " due to: " + error.What(), __LINE__);
      // The model read before stays, but this read failed: reporting it as held would make the host
      // transfer the previous file's content as if it were this one's.
      return false;
    } catch (const std::bad_alloc& error) {
      const auto* budget = dynamic_cast<const Base_MemoryBudgetExceeded*>(&error);
      if (metBudget && budget) {
        *metBudget = true;
        return false;
      }
      log();
      recorder.reset();
      // Over the memory budget (its sentence says so), or refused by the system. What was read goes
      // with the parser, and the memory with it.
      const Base_UTF16String reason(budget ? error.what() : "out of memory");
      RecordFailure(reason);
      SetLastError(reason);
      LogReadError("PRC_Parser: failed to parse the file " + fileName + " due to: " + reason, __LINE__);
      return false;
    }
  }
  log();
  // Replaces the model held before, even by null (no signature, or cancelled).
  myModel = std::move(model);
  WarnIfTruncated(parser, fileName);
  if (!myModel) {
    SetLastError(ProgressStatus().WasCanceled() ? Base_UTF16String("the read was cancelled") : WhyNotPRC(file));
  }
  return static_cast<bool>(myModel);
}

float PRC_ReaderImpl::ReadPhaseWeight() const
{
  return 90.0f;
}

Base_Vector<std::uint32_t> PRC_ReaderImpl::FormatIdentifiers() const
{
  return {112};
}

bool PRC_ReaderImpl::Transfer(ModelData_Model& model)
{
  PRCModelG_ExactGeometryOptions exact;
  exact.prefer_exact = myParameters.PreferExactGeometry();
  exact.mesh_deflection = myParameters.MeshDeflection();
  exact.mesh_angle = myParameters.MeshAngle();
  exact.threads = myParameters.Threads();
  exact.file = myFileName.ToUTF8().c_str();
  const Base_MemoryBudget::Scope budget(myParameters.MaxMemory());
  return PRCModelG_Transfer(myModel, model, ProgressStatus(), myParameters.Impl(), exact,
                            myParameters.KeepLineAndPointParts());
}

} // namespace quarn::internal
