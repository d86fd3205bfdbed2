/*
 * Builds and meshes the B-rep bodies of a transfer and reports what failed.
 * PRCModelG_ExactGeometry maps bodies to contexts and creates the shared file, with which bodies
 * are registered through Add before their shape or mesh is asked for. The first request goes from
 * the body to the file, whose Run works through the pending bodies on the pool under a mutex,
 * calling BuildOwn and MeshOwn on each. Report then runs on the requesting thread, and the body
 * hands out its own result. PRCModelG_BRepProvider passes finished shapes on to the B-rep
 * representation.
 */
#include <PRCModelG_ExactGeometry.hxx>

#include <Base_Logger.hxx>
#include <Base_TaskPool.hxx>
#include <PRCBase_Model.hxx>
#include <PRCModelG_Appearance.hxx>
#include <PRCModelG_PolyRepresentationProvider.hxx>
#include <PRCSchema_ASM_FileStructureGeometry.hxx>
#include <PRCSchema_ContentPRCRefBase.hxx>
#include <PRCSchema_GRAPH_Style.hxx>
#include <PRCSchema_PtrTopology.hxx>
#include <PRCSchema_RI_BrepModel.hxx>
#include <PRCSchema_ROOT_PRCBaseWithGraphics.hxx>
#include <PRCSchema_RepresentationItemContent.hxx>
#include <PRCSchema_TOPO_BrepData.hxx>
#include <PRCSchema_TOPO_BrepDataCompress.hxx>
#include <PRCSchema_TOPO_Connex.hxx>
#include <PRCSchema_TOPO_Context.hxx>
#include <PRCSchema_TOPO_Shell.hxx>
#include <PRCSchema_TOPO_SingleWireBody.hxx>
#include <PRCSchema_TOPO_SingleWireBodyCompress.hxx>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

namespace quarn::internal {

namespace {

// The 3×4 matrix of point ↦ scale · placement(point), row by row.
std::array<double, 12> HostMatrix(const std::array<double, 3>& scale,
                                  const std::optional<ModelData_Transformation>& placement)
{
  std::array<double, 12> m =
      placement ? placement->Matrix() : std::array<double, 12>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  // Each row is scaled whole, translation included, because the scale applies after the placement:
  // with an x scale of 1000, a translation of 2 along x becomes 2000.
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) {
      m[4 * row + column] *= scale[row];
    }
  }
  return m;
}

// `B-rep model "Bracket" (compressed B-rep body)`: the item by its kind and name, with its body's kind.
Base_String DescribeItem(const PRCSchema_RI_BrepModel* item, const PRCSchema_Handle& body)
{
  // The name sits three steps below the item: its content, that content's base, and the base's own
  // content block. A null or unexpected type at one of these steps ends in "unnamed B-rep model".
  const auto* content = item ? PRCSchema_As<PRCSchema_RepresentationItemContent>(item->content) : nullptr;
  const auto* graphics = content ? PRCSchema_As<PRCSchema_ROOT_PRCBaseWithGraphics>(content->base) : nullptr;
  const auto* names = graphics ? PRCSchema_As<PRCSchema_ContentPRCRefBase>(graphics->content) : nullptr;
  Base_String text = names && !names->name.empty() ? "B-rep model \"" + names->name + "\"" : "unnamed B-rep model";
  const char* kind = PRCSchema_As<PRCSchema_TOPO_BrepDataCompress>(body)         ? "compressed B-rep body"
                     : PRCSchema_As<PRCSchema_TOPO_BrepData>(body)               ? "B-rep body"
                     : PRCSchema_As<PRCSchema_TOPO_SingleWireBodyCompress>(body) ? "compressed wire body"
                     : PRCSchema_As<PRCSchema_TOPO_SingleWireBody>(body)         ? "wire body"
                                                                                 : "body";
  return text + " (" + kind + ")";
}

constexpr int InfoLevel = 2;
constexpr int WarningLevel = 3;

// How much a body takes to build, roughly: its faces.
std::size_t Weight(const PRCSchema_Handle& body)
{
  // A compressed body lists its faces directly, while a plain one needs the walk through connexes
  // and shells below. A body of neither type weighs 0. The weight decides just the order in which
  // bodies start, so a rough figure is enough.
  if (const auto* compressed = PRCSchema_As<PRCSchema_TOPO_BrepDataCompress>(body)) {
    return compressed->body.faces.size();
  }
  // Connexes and shells are held through topology pointers.
  const auto target = [](const PRCSchema_Handle& pointer) {
    const auto* p = PRCSchema_As<PRCSchema_PtrTopology>(pointer);
    return p ? p->target : PRCSchema_Handle();
  };
  std::size_t faces = 0;
  if (const auto* brep = PRCSchema_As<PRCSchema_TOPO_BrepData>(body)) {
    for (const PRCSchema_Handle& c : brep->connexes) {
      if (const auto* connex = PRCSchema_As<PRCSchema_TOPO_Connex>(target(c))) {
        for (const PRCSchema_Handle& sh : connex->shells) {
          if (const auto* shell = PRCSchema_As<PRCSchema_TOPO_Shell>(target(sh))) {
            faces += shell->faces.size();
          }
        }
      }
    }
  }
  return faces;
}

// Swallows exceptions from converting or logging the message, so that a failed log entry does not
// end the pass or the transfer. `line` is the caller's, so the entry points to where the message
// was made.
void Log(int level, const std::string& message, int line)
{
  try {
    Base_LogIfAccepted(level, Base_UTF16String(message.c_str()),
                       Base_LoggerLocationInfo(__FILE__, "PRCModelG_ExactFile", line));
  } catch (const std::exception&) {
  }
}

// 2256 as "2,256".
std::string Count(std::size_t n)
{
  std::string digits = std::to_string(n);
  // Works from the right, so earlier insertions do not shift later positions: "1234567" becomes
  // "1234,567" at 7, then "1,234,567" at 4, and stops at 1. Testing for more than 3 keeps "123"
  // free of a leading comma.
  for (std::size_t at = digits.size(); at > 3; at -= 3) {
    digits.insert(at - 3, ",");
  }
  return digits;
}

// One item takes the singular and every other count the plural, 0 included: "1 face", "0 faces".
std::string Plural(std::size_t n, const char* one, const char* many)
{
  return Count(n) + " " + (n == 1 ? one : many);
}

// The modeling module, or null when it cannot be had: then exact geometry is unavailable, which is said
// once per reader (per transfer, through the flag its bodies share).
const PRCModelG_ExactModuleTable* Module(const PRCModelG_ExactGeometryOptions& options)
{
  const PRCModelG_ExactModuleLoad& load = PRCModelG_ExactModule();
  // exchange returns the previous value, so the first caller to find no table sees false and goes
  // on to log, while later ones return null here. Being atomic, it lets one caller through even
  // when several ask at once. Without a shared flag the message is logged on each call.
  if (load.table || (options.unavailable_reported && options.unavailable_reported->exchange(true))) {
    return load.table;
  }
  try {
    const std::string message = "PRC exact geometry is unavailable (" + std::string(load.error.c_str()) +
                                "): no shape is built from B-rep bodies; items keep their own tessellations";
    Base_LogIfAccepted(4, Base_UTF16String(message.c_str()),
                       Base_LoggerLocationInfo(__FILE__, "PRCModelG_ExactModule", __LINE__));
  } catch (const std::exception&) {
  }
  return nullptr;
}

} // namespace

// Indexes the bodies by entity address. emplace keeps the first entry, so a body listed in two
// contexts belongs to the one met first. The map holds plain pointers and keeps neither bodies nor
// contexts alive.
PRCModelG_ExactGeometry::PRCModelG_ExactGeometry(const PRCBase_Model& model,
                                                 const PRCModelG_ExactGeometryOptions& options)
    : myOptions(options)
{
  for (const PRCBase_FileStructureRecord& record : model.file_structures) {
    const auto* geometry = PRCSchema_As<PRCSchema_ASM_FileStructureGeometry>(record.geometry_section);
    if (!geometry) {
      continue;
    }
    for (const PRCSchema_Handle& c : geometry->contexts) {
      if (const auto* context = PRCSchema_As<PRCSchema_TOPO_Context>(c)) {
        for (const PRCSchema_Handle& body : context->bodies) {
          myContexts.emplace(body.get(), context);
        }
      }
    }
  }
  // Must come before the file is made, since the file copies the options and with them the pointer
  // to this flag. Bodies given Options() share the same flag.
  myOptions.unavailable_reported = Base_MakeShared<std::atomic<bool>>(false);
  myFile = std::make_shared<PRCModelG_ExactFile>(myOptions);
}

bool PRCModelG_ExactGeometry::CanBuild() const
{
  return Module(myOptions) != nullptr;
}

const PRCSchema_TOPO_Context* PRCModelG_ExactGeometry::ContextOf(const PRCSchema_BaseEntity* body) const
{
  const auto it = myContexts.find(body);
  return it == myContexts.end() ? nullptr : it->second;
}

// Takes the description and the weight now, because BuildOwn lets go of the body's entity. A
// context scale that is absent, not finite, zero or negative is replaced by 1, which leaves the
// coordinates as stored. The file is joined later, through PRCModelG_ExactFile::Add.
PRCModelG_ExactBody::PRCModelG_ExactBody(const PRCSchema_Handle& body, const PRCSchema_TOPO_Context& context,
                                         const std::array<double, 3>& scale,
                                         const std::optional<ModelData_Transformation>& placement,
                                         const PRCModelG_ExactGeometryOptions& options,
                                         const PRCSchema_RI_BrepModel* item)
    : myBody(body), myItem(DescribeItem(item, body)), myTolerance(context.tolerance),
      myContextScale(context.have_scale && std::isfinite(context.scale) && context.scale > 0 ? context.scale : 1),
      myScale(scale), myPlacement(placement), myOptions(options), myWeight(Weight(body))
{
}

void PRCModelG_ExactBody::BuildOwn()
{
  if (myBuilt) {
    return;
  }
  // Set before the work, so a build that fails is not tried again.
  myBuilt = true;
  // Asks for the table directly and not through Module(), which may log; this runs on the pool.
  if (const PRCModelG_ExactModuleTable* module = PRCModelG_ExactModule().table) {
    // The context's scale takes its bodies' coordinates into the item's (1000 in files whose bodies are
    // in metres and whose tessellations in millimetres).
    const PRCModelG_ExactShapeRequest request{&myBody,  myTolerance, myContextScale, HostMatrix(myScale, myPlacement),
                                              &myShape, &myCounts,   &myHasEdges,    &myFailures};
    // The request points at this body's members, so the module writes the shape, counts, edge flag
    // and failures straight into them.
    module->build(request);
    // Said face by face in the body's order.
    std::stable_sort(myFailures.begin(), myFailures.end(),
                     [](const PRCModelG_FaceFailure& a, const PRCModelG_FaceFailure& b) { return a.face < b.face; });
  }
  // The entity is not needed after the build, with or without a module, and a second build is
  // ruled out by myBuilt.
  myBody.reset();
}

void PRCModelG_ExactBody::MeshOwn()
{
  // Meshing needs the shape; if it was built before, this returns at once.
  BuildOwn();
  if (myMeshed) {
    return;
  }
  myMeshed = true;
  // A null shape has nothing to mesh: the buffers stay empty and Mesh then adds no triangles.
  const PRCModelG_ExactModuleTable* module = myShape.IsNull() ? nullptr : PRCModelG_ExactModule().table;
  if (!module) {
    return;
  }
  // File units to host units: the scale that applies to the body's lengths.
  const double unit = std::abs(myScale[0]) > 0 ? std::abs(myScale[0]) : 1;
  // The angle goes over in radians, so 30 degrees become about 0.524. The unit is the size of the
  // x scale without its sign, so a mirroring scale of -25.4 gives 25.4.
  const PRCModelG_ExactMeshRequest request{&myShape,
                                           myOptions.mesh_deflection,
                                           myOptions.mesh_angle * M_PI / 180,
                                           unit,
                                           myTolerance,
                                           myContextScale,
                                           &myPoints,
                                           &myNormals,
                                           &myIndices};
  // After a failure the buffers may be partly filled; emptied, they read as no mesh.
  if (!module->mesh(request)) {
    myPoints.clear();
    myNormals.clear();
    myIndices.clear();
  }
}

bool PRCModelG_ExactBody::Incomplete() const
{
  // Nine faces built and one skipped is incomplete, and so is a wire body, which has edges but no
  // face. Faces filled from their boundary do not count against the body by themselves. The counts
  // are zero before a build, so callers must build first.
  return myCounts.faces == 0 || myCounts.skipped_faces > 0 || !myHasEdges;
}

const TopoDS_Shape& PRCModelG_ExactBody::Shape()
{
  // The file's pass normally builds this body along with its siblings. It is still unbuilt
  // afterwards when it belongs to no file or the module is missing; in the first case it is built
  // alone here.
  if (!myBuilt) {
    if (myFile) {
      myFile->BuildShapes();
    }
    if (!myBuilt && Module(myOptions)) {
      BuildOwn();
    }
    // Also set when there is no module, so later calls return the null shape without asking again.
    myBuilt = true;
  }
  return myShape;
}

bool PRCModelG_ExactBody::FallsBack()
{
  // Called for its effect: Incomplete() means something only once the build has filled the counts.
  Shape();
  return myTessellated && Incomplete();
}

void PRCModelG_ExactBody::Mesh(ModelData_IndexedTriangleSet& set)
{
  // The file's mesh pass leaves out bodies added as not meshed, so one of those is meshed alone
  // below when its mesh is asked for after all.
  if (!myMeshed) {
    if (myFile) {
      myFile->BuildMeshes();
    }
    if (!myMeshed && Module(myOptions)) {
      MeshOwn();
    }
    myMeshed = true;
  }
  // Empty when meshing failed, when the item keeps its own tessellation, and on a second call,
  // after the buffers have been handed over.
  if (myIndices.empty()) {
    return;
  }
  try {
    // Points and normals are flat x, y, z triples, so 12 numbers make 4 points. The same indices
    // serve both, which requires a normal for each point at the same position.
    set.AddCoordinates(myPoints.data(), myPoints.size() / 3, myIndices.data(), myIndices.size());
    set.AddNormals(myNormals.data(), myNormals.size() / 3, myIndices.data(), myIndices.size());
  } catch (const std::exception& e) {
    Log(3,
        "PRC exact geometry: the mesh of " + std::string(myItem.c_str()) +
            " from its exact geometry failed: " + e.what(),
        __LINE__);
  }
  // Handed over once: the buffers go.
  Base_Vector<double>().swap(myPoints);
  Base_Vector<double>().swap(myNormals);
  Base_Vector<std::int32_t>().swap(myIndices);
}

PRCModelG_ExactFile::PRCModelG_ExactFile(const PRCModelG_ExactGeometryOptions& options) : myOptions(options) {}

void PRCModelG_ExactFile::Add(const std::shared_ptr<PRCModelG_ExactBody>& body, bool meshed, bool tessellated)
{
  if (!body) {
    return;
  }
  // The same mutex guards Run, so no entry is added during a pass; Run keeps pointers into
  // myEntries that a growing vector would invalidate.
  const std::lock_guard<std::mutex> lock(myMutex);
  // Needs the file itself to be owned by a shared_ptr. The body holds the file strongly and the
  // file holds the body weakly, which avoids a cycle that would keep both alive.
  body->myFile = shared_from_this();
  body->myTessellated = tessellated;
  myEntries.push_back({body, meshed, false});
}

void PRCModelG_ExactFile::BuildShapes()
{
  Run(false);
}

void PRCModelG_ExactFile::BuildMeshes()
{
  Run(true);
}

void PRCModelG_ExactFile::Run(bool meshes)
{
  // Held for the whole pass. Another thread that asks meanwhile waits here, then finds its body
  // done and skips it.
  const std::lock_guard<std::mutex> lock(myMutex);
  // The bodies of this pass, in the order they were added; those already done stay as they are.
  std::vector<std::shared_ptr<PRCModelG_ExactBody>> bodies;
  std::vector<Entry*> entries;
  for (Entry& entry : myEntries) {
    std::shared_ptr<PRCModelG_ExactBody> body = entry.body.lock();
    // Skips bodies that no longer exist. A mesh pass takes those added as meshed and not meshed
    // yet, whether built or not; a shape pass takes those not built yet.
    if (!body || (meshes ? (!entry.meshed || body->myMeshed) : body->myBuilt)) {
      continue;
    }
    // The strong reference keeps the body alive until the pass and its report are over.
    bodies.push_back(std::move(body));
    entries.push_back(&entry);
  }
  // Checked before the tasks start, so a missing module is reported from this thread and not from
  // the pool.
  if (bodies.empty() || !Module(myOptions)) {
    return;
  }
  // One task per body, which shares nothing with the others; the largest start first so that a long
  // one does not end the pass alone. What a body makes does not depend on when or where it runs, so
  // the pass gives the same for every thread count.
  std::vector<std::size_t> order(bodies.size());
  // Sorts positions and leaves `bodies` in place, because Report pairs bodies[i] with entries[i].
  // Weights 3, 10 and 10 give the order 1, 2, 0; equal weights keep the order in which they were
  // added.
  std::iota(order.begin(), order.end(), std::size_t(0));
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return bodies[a]->myWeight > bodies[b]->myWeight; });
  Base_ParallelFor(
      myOptions.threads, order.size(),
      [&](std::size_t k) {
        PRCModelG_ExactBody& body = *bodies[order[k]];
        // A mesh pass builds as well, since it may come without a shape pass before it; a body
        // already built returns at once.
        body.BuildOwn();
        if (meshes) {
          // An item shown from its own tessellation needs no mesh of its body.
          if (body.myTessellated && body.Incomplete()) {
            // Marked as done with empty buffers, so Mesh neither makes the mesh itself nor adds a
            // triangle.
            body.myMeshed = true;
          } else {
            body.MeshOwn();
          }
        }
      },
      1);
  // Reads the counts and failures the tasks wrote, so it has to follow the loop. Logging here
  // keeps the messages in the order the bodies were added, whatever the order of the tasks.
  Report(bodies, entries);
}

void PRCModelG_ExactFile::Report(const std::vector<std::shared_ptr<PRCModelG_ExactBody>>& bodies,
                                 const std::vector<Entry*>& entries)
{
  const std::string file = myOptions.file.empty() ? std::string() : std::string(myOptions.file.c_str()) + ": ";
  std::size_t faces = 0;
  std::size_t failed = 0;
  std::size_t fellBack = 0;
  std::size_t fellBackEmpty = 0; // of those, with a body that holds no face at all
  std::size_t emptied = 0;
  // Asked once, to save composing the detail texts when info messages are not accepted; the totals
  // for the warning are still gathered.
  const bool details = Base_Logger::GlobalInstance().CanAccept(InfoLevel);
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    // A mesh pass can meet bodies that a shape pass has already reported; skipping them keeps
    // their faces from being counted twice.
    if (entries[i]->reported) {
      continue;
    }
    entries[i]->reported = true;
    const PRCModelG_ExactBody& body = *bodies[i];
    // Built and skipped faces together are the total: 9 built and 1 skipped add 10 to `faces` and
    // 1 to `failed`.
    faces += body.myCounts.faces + body.myCounts.skipped_faces;
    failed += body.myCounts.skipped_faces;
    const bool back = body.myTessellated && body.Incomplete();
    fellBack += back ? 1 : 0;
    fellBackEmpty += back && body.myCounts.faces + body.myCounts.skipped_faces == 0 ? 1 : 0;
    // Counts items that show nothing because every face failed and there is no tessellation to use
    // instead. A body without faces is left out, as nothing was lost there.
    emptied += !body.myTessellated && body.myCounts.faces == 0 && body.myCounts.skipped_faces > 0 ? 1 : 0;
    if (!details) {
      continue;
    }
    const std::string item = "PRC exact geometry: " + file + std::string(body.myItem.c_str()) + ": ";
    for (const PRCModelG_FaceFailure& f : body.myFailures) {
      Log(InfoLevel,
          item + "face " + std::to_string(f.face) + " (" + f.kind + ") not built, " + f.stage + ": " + f.cause,
          __LINE__);
    }
    if (body.myCounts.filled_faces > 0) {
      Log(InfoLevel,
          item + Plural(body.myCounts.filled_faces, "face", "faces") +
              " on surfaces not built filled from their boundary (approximations)",
          __LINE__);
    }
    if (back) {
      Log(InfoLevel,
          item + (body.myCounts.faces == 0 ? "no face built" : "not every face built") +
              "; the item shows its own tessellation",
          __LINE__);
    }
  }
  std::vector<std::string> parts;
  if (failed > 0) {
    parts.push_back(Count(failed) + " of " + Plural(faces, "face", "faces") + " could not be built");
  }
  if (fellBack > 0) {
    std::string text =
        Plural(fellBack, "item", "items") + " fell back to " + (fellBack == 1 ? "its" : "their") + " own tessellation";
    // Three items that fell back read "(empty bodies)" when all three were empty, "(2 of them
    // empty bodies)" when two were, and get no addition when none was.
    if (fellBackEmpty == fellBack) {
      text += fellBack == 1 ? " (an empty body)" : " (empty bodies)";
    } else if (fellBackEmpty > 0) {
      text += " (" + Count(fellBackEmpty) + " of them empty bodies)";
    }
    parts.push_back(text);
  }
  if (emptied > 0) {
    parts.push_back(Plural(emptied, "item", "items") + " without a tessellation " + (emptied == 1 ? "shows" : "show") +
                    " nothing");
  }
  // A pass in which nothing failed logs no warning.
  if (parts.empty()) {
    return;
  }
  std::string message = "PRC exact geometry: " + file + parts[0];
  // Joins the parts into one line, such as "4 of 2,256 faces could not be built; 1 item fell back
  // to its own tessellation".
  for (std::size_t k = 1; k < parts.size(); ++k) {
    message += "; " + parts[k];
  }
  Log(WarningLevel, message, __LINE__);
}

PRCModelG_BRepProvider::PRCModelG_BRepProvider(std::shared_ptr<PRCModelG_ExactBody> body,
                                               std::shared_ptr<const PRCModelG_PolyRepresentationProvider> item)
    : myBody(std::move(body)), myItem(std::move(item))
{
}

void PRCModelG_BRepProvider::FeedBodies(ModelData_BRepRepresentation& representation)
{
  // Null from the start or after an earlier call: each path below drops the body, so it is fed at
  // most once.
  if (!myBody) {
    return;
  }
  ModelData_BRepBody body;
  // Has to come first: Shape() runs the build that sets the edge flag tested below.
  body.shape = myBody->Shape();
  // An empty body (files hold many, with only a box) is no exact geometry, nor is one that lost faces
  // when its item has a tessellation: the part keeps its meshes.
  if (body.shape.IsNull() || !myBody->HasEdges() || myBody->FallsBack()) {
    // Dropping the body also drops its hold on the shared file, which goes with the last body that
    // holds it.
    myBody.reset();
    return;
  }
  // Ties the body to the item's mesh in the same part; it stays NoMesh unless the provider's user
  // has set it.
  body.mesh_index = mesh_index;
  // No appearance leaves the body's unset.
  if (const std::optional<ModelData_Appearance> appearance = myItem ? myItem->ItemAppearance() : std::nullopt) {
    body.appearance = *appearance;
  }
  representation.Add(body);
  myBody.reset();
}

} // namespace quarn::internal
