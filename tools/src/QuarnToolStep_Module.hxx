#pragma once
// The edge between quarn and its STEP writer, libQuarnToolStep.so. The writer is a module that quarn
// loads only when it writes STEP, so that every other run of quarn is spared loading and binding Open
// CASCADE's STEP and XDE toolkits. Both sides are built together from this header: the request is
// plain C++, passed through one C entry point.

#include <QuarnTool_Module.hxx>
#include <QuarnTool_Step.hxx>

#include <string>
#include <vector>

#define QUARN_STEP_MODULE_FILE "libQuarnToolStep.so"
#define QUARN_STEP_MODULE_ENTRY "QuarnToolStep_Write"
#define QUARN_STEP_MODULE_CHECK_ENTRY "QuarnToolStep_Check"

namespace quarn::tool {

struct QuarnTool_StepRequest {
  const std::vector<QuarnTool_NamedModel>* models;
  const std::string* path;
  const QuarnTool_ExportOptions* options; // skip_construction is read; the unit, axes and normals are not
  QuarnTool_StepFigures* figures;         // filled on success
  std::string* error;                     // the message for the user on failure
};

// Returns 1 when the file is written, 0 with `error` set otherwise; throws nothing.
using QuarnTool_StepEntry = int (*)(const QuarnTool_StepRequest* request);
// Reads the STEP file `path` back; returns 1 when it reads with nothing to transfer failing, 0 with
// `fault` set otherwise; throws nothing.
using QuarnTool_StepCheckEntry = int (*)(const char* path, std::string* fault);

} // namespace quarn::tool
