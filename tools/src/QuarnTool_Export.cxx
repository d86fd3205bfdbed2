#include <QuarnTool_Export.hxx>

#include <Base_FileFormatRecognizer.hxx>
#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_ModelVisitor.hxx>

#include <assimp/Exporter.hpp>
#include <assimp/GltfMaterial.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cfloat>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

// Assimp's scene owns its meshes, materials and nodes and releases them with delete and delete[]: what
// is handed to it must come from new and new[]. Until a piece is handed over, a unique_ptr holds it.

namespace quarn::tool {

namespace {

enum class Format { Gltf, Stl, Obj };

struct ExportFormat {
  const char* extension;
  const char* assimpId;
  Format format;
};

const ExportFormat Formats[] = {
    {".glb", "glb2", Format::Gltf},
    {".gltf", "gltf2", Format::Gltf},
    {".stl", "stlb", Format::Stl},
    {".obj", "obj", Format::Obj},
};

const ExportFormat* FormatOf(const std::string& path)
{
  const std::string extension = Base_FileFormatRecognizer::ExtensionOf(path.c_str());
  for (const ExportFormat& format : Formats) {
    if (extension == format.extension) {
      return &format;
    }
  }
  return nullptr;
}

template <class T> T* NewArray(std::size_t count)
{
  return new T[count]();
}

float ToFloat(double value, const std::string& part)
{
  if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) {
    throw QuarnTool_Error("part \"" + part + "\" has a point coordinate (" + std::to_string(value) +
                          ") that the output's single precision cannot hold");
  }
  return static_cast<float>(value);
}

// What a triangle set looks like, as one PBR material.
struct Look {
  std::array<float, 4> base{0.8f, 0.8f, 0.8f, 1.0f};
  std::array<float, 3> emissive{0.0f, 0.0f, 0.0f};
  std::array<float, 3> specular{0.0f, 0.0f, 0.0f};
  float shininess = 0.0f; // Phong exponent, 0 to 128
  bool is_default = true;

  auto Key() const { return std::make_tuple(base, emissive, specular, shininess, is_default); }
};

Look LookOf(const QuarnTool_MeshFigures& mesh, bool uniformColor)
{
  Look look;
  const ModelData_Appearance appearance = mesh.set.Appearance();
  if (appearance.HasMaterial()) {
    const ModelData_Material& material = appearance.Material();
    look.base = material.DiffuseColor().Values();
    const auto& emissive = material.EmissiveColor().Values();
    const auto& specular = material.SpecularColor().Values();
    look.emissive = {emissive[0], emissive[1], emissive[2]};
    look.specular = {specular[0], specular[1], specular[2]};
    look.shininess = material.Shininess();
    look.is_default = false;
  } else if (appearance.HasColor()) {
    look.base = appearance.Color().Values();
    look.is_default = false;
  } else if (mesh.color && uniformColor) {
    look.base = mesh.color->Values();
    look.is_default = false;
  }
  if (mesh.color && !uniformColor) {
    // Per-vertex colours: glTF multiplies them with the base colour, which then must not tint them.
    look.base = {1.0f, 1.0f, 1.0f, look.base[3]};
  }
  return look;
}

std::unique_ptr<aiMaterial> MaterialOf(const Look& look, std::size_t index, Format format)
{
  auto material = std::make_unique<aiMaterial>();
  const aiString name(look.is_default ? std::string("default") : "material " + std::to_string(index));
  material->AddProperty(&name, AI_MATKEY_NAME);
  const aiColor4D base(look.base[0], look.base[1], look.base[2], look.base[3]);
  const aiColor4D diffuse = base;
  const aiColor3D emissive(look.emissive[0], look.emissive[1], look.emissive[2]);
  const aiColor3D specular(look.specular[0], look.specular[1], look.specular[2]);
  material->AddProperty(&base, 1, AI_MATKEY_BASE_COLOR);
  material->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
  material->AddProperty(&emissive, 1, AI_MATKEY_COLOR_EMISSIVE);
  if (format != Format::Gltf) {
    // For the OBJ material library; the glTF exporter would turn these into the deprecated
    // specular-glossiness extension next to the metallic-roughness model.
    material->AddProperty(&specular, 1, AI_MATKEY_COLOR_SPECULAR);
    material->AddProperty(&look.shininess, 1, AI_MATKEY_SHININESS);
  }
  // A dielectric whose microfacet roughness matches the Phong lobe: n = 2 / r^2 - 2.
  const float metallic = 0.0f;
  const float roughness = std::sqrt(2.0f / (std::max(look.shininess, 0.0f) + 2.0f));
  material->AddProperty(&metallic, 1, AI_MATKEY_METALLIC_FACTOR);
  material->AddProperty(&roughness, 1, AI_MATKEY_ROUGHNESS_FACTOR);
  if (look.base[3] < 1.0f) {
    if (format == Format::Gltf) {
      // The glTF exporter multiplies the base alpha by any opacity: give the alpha once, as blending.
      const aiString blend("BLEND");
      material->AddProperty(&blend, AI_MATKEY_GLTF_ALPHAMODE);
    } else {
      material->AddProperty(&look.base[3], 1, AI_MATKEY_OPACITY);
    }
  }
  return material;
}

class SceneBuilder
{
public:
  SceneBuilder(Format format, const QuarnTool_Limits& limits, std::size_t maxDepth)
      : myFormat(format), myLimits(limits), myMaxDepth(maxDepth)
  {
  }

  std::unique_ptr<aiScene> Build(const std::vector<QuarnTool_NamedModel>& models, QuarnTool_ExportFigures& figures)
  {
    const std::size_t root = NewNode(models.size() == 1 ? models[0].name : std::string("models"), kNone);
    for (const QuarnTool_NamedModel& named : models) {
      const QuarnTool_Figures modelFigures = QuarnTool_Figures::Of(named.model, myLimits);
      if (modelFigures.depth > myMaxDepth) {
        throw QuarnTool_Error("the assembly tree is " + std::to_string(modelFigures.depth) +
                              " instances deep; the writer takes at most " + std::to_string(myMaxDepth));
      }
      AddMeshes(modelFigures);
      const std::size_t top = models.size() == 1 ? root : NewNode(named.name, root);
      AddNodes(named.model, top);
    }
    if (myMeshes.empty()) {
      // Nodes alone would make an empty glTF buffer list, which is invalid; nothing is written instead.
      throw QuarnTool_Error("the model has no triangles: nothing to write");
    }

    auto scene = std::make_unique<aiScene>();
    scene->mNumMaterials = static_cast<unsigned>(myMaterials.size());
    scene->mMaterials = NewArray<aiMaterial*>(myMaterials.size());
    for (std::size_t i = 0; i < myMaterials.size(); ++i) {
      scene->mMaterials[i] = myMaterials[i].release();
    }
    scene->mNumMeshes = static_cast<unsigned>(myMeshes.size());
    scene->mMeshes = myMeshes.empty() ? nullptr : NewArray<aiMesh*>(myMeshes.size());
    for (std::size_t i = 0; i < myMeshes.size(); ++i) {
      figures.triangles += myMeshes[i]->mNumFaces;
      scene->mMeshes[i] = myMeshes[i].release();
    }
    figures.nodes = myNodes.size();
    figures.meshes = scene->mNumMeshes;
    figures.materials = scene->mNumMaterials;
    scene->mRootNode = LinkNodes();
    return scene;
  }

private:
  static constexpr std::size_t kNone = std::size_t(-1);

  struct PendingNode {
    std::unique_ptr<aiNode> node;
    std::vector<std::size_t> children;
    std::vector<unsigned> meshes;
  };

  std::size_t NewNode(const std::string& name, std::size_t parent)
  {
    PendingNode pending;
    pending.node = std::make_unique<aiNode>(name);
    myNodes.push_back(std::move(pending));
    const std::size_t index = myNodes.size() - 1;
    if (parent != kNone) {
      myNodes[parent].children.push_back(index);
    }
    return index;
  }

  unsigned MaterialIndex(const Look& look)
  {
    const auto found = myMaterialIndex.find(look.Key());
    if (found != myMaterialIndex.end()) {
      return found->second;
    }
    const auto index = static_cast<unsigned>(myMaterials.size());
    myMaterials.push_back(MaterialOf(look, index, myFormat));
    myMaterialIndex.emplace(look.Key(), index);
    return index;
  }

  void AddMeshes(const QuarnTool_Figures& figures)
  {
    for (const QuarnTool_PartFigures& part : figures.distinct_parts) {
      std::vector<unsigned>& indices = myPartMeshes[part.part.get()];
      if (!indices.empty()) {
        continue; // the same part in another model written together
      }
      const std::string name = QuarnTool_Name(part.part->Name());
      for (const QuarnTool_MeshFigures& mesh : part.meshes) {
        if (!mesh.is_triangle_set || mesh.triangles == 0) {
          continue;
        }
        indices.push_back(static_cast<unsigned>(myMeshes.size()));
        myMeshes.push_back(MeshOf(mesh, name));
      }
    }
  }

  std::unique_ptr<aiMesh> MeshOf(const QuarnTool_MeshFigures& figures, const std::string& partName)
  {
    const ModelData_IndexedTriangleSet set(figures.set);
    const auto& coordinates = set.Coordinates();
    const auto& pointIndices = set.Indices();
    const std::size_t triangles = set.NumberOfTriangles();

    // Colours belong to corners; a point whose corners differ in colour needs a vertex per corner.
    bool uniform = true;
    bool everyCorner = true;
    ModelData_Color first;
    const bool colored = figures.color.has_value();
    if (colored) {
      first = *figures.color;
      for (std::size_t corner = 0; corner < set.NumberOfCorners(); ++corner) {
        ModelData_Color color;
        if (!set.CornerColor(corner, color)) {
          everyCorner = false;
        } else if (color != first) {
          uniform = false;
        }
      }
    }
    const bool perCorner = colored && !uniform;

    auto mesh = std::make_unique<aiMesh>();
    mesh->mName = aiString(partName);
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    mesh->mMaterialIndex = MaterialIndex(LookOf(figures, uniform && everyCorner));
    const std::size_t vertices = perCorner ? triangles * 3 : set.NumberOfPoints();
    if (vertices > 0xFFFFFFFFu || triangles > 0xFFFFFFFFu) {
      throw QuarnTool_Error("part \"" + partName + "\" has more vertices than the output can index");
    }
    mesh->mNumVertices = static_cast<unsigned>(vertices);
    mesh->mVertices = NewArray<aiVector3D>(vertices);
    if (perCorner) {
      mesh->mColors[0] = NewArray<aiColor4D>(vertices);
    }
    for (std::size_t v = 0; v < vertices; ++v) {
      const std::size_t point = perCorner ? static_cast<std::size_t>(pointIndices[v]) : v;
      mesh->mVertices[v] =
          aiVector3D(ToFloat(coordinates[3 * point], partName), ToFloat(coordinates[3 * point + 1], partName),
                     ToFloat(coordinates[3 * point + 2], partName));
      if (perCorner) {
        ModelData_Color color(1.0f, 1.0f, 1.0f, 1.0f);
        set.CornerColor(v, color);
        mesh->mColors[0][v] = aiColor4D(color.Red(), color.Green(), color.Blue(), color.Alpha());
      }
    }
    mesh->mNumFaces = static_cast<unsigned>(triangles);
    mesh->mFaces = NewArray<aiFace>(triangles);
    for (std::size_t t = 0; t < triangles; ++t) {
      aiFace& face = mesh->mFaces[t];
      face.mNumIndices = 3;
      face.mIndices = NewArray<unsigned>(3);
      for (std::size_t k = 0; k < 3; ++k) {
        face.mIndices[k] =
            perCorner ? static_cast<unsigned>(3 * t + k) : static_cast<unsigned>(pointIndices[3 * t + k]);
      }
    }
    return mesh;
  }

  // A node per instance placed, in the order of the walk; a part at the top gets a node of its own.
  class NodeVisitor : public ModelData_ModelVisitor
  {
  public:
    NodeVisitor(SceneBuilder& builder, std::size_t top) : myBuilder(builder) { myStack.push_back({top, false}); }

    bool VisitEnter(const Handle(ModelData_Instance) & instance, const ModelData_Transformation&, bool) override
    {
      const std::size_t node = myBuilder.NewNode(QuarnTool_Name(instance->Name()), myStack.back().node);
      const auto matrix = instance->Transformation().Matrix();
      aiMatrix4x4& m = myBuilder.myNodes[node].node->mTransformation;
      m = aiMatrix4x4(static_cast<ai_real>(matrix[0]), static_cast<ai_real>(matrix[1]), static_cast<ai_real>(matrix[2]),
                      static_cast<ai_real>(matrix[3]), static_cast<ai_real>(matrix[4]), static_cast<ai_real>(matrix[5]),
                      static_cast<ai_real>(matrix[6]), static_cast<ai_real>(matrix[7]), static_cast<ai_real>(matrix[8]),
                      static_cast<ai_real>(matrix[9]), static_cast<ai_real>(matrix[10]),
                      static_cast<ai_real>(matrix[11]), 0, 0, 0, 1);
      myStack.push_back({node, true});
      return true;
    }
    void VisitLeave(const Handle(ModelData_Instance) &) override { myStack.pop_back(); }

    bool VisitEnter(const Handle(ModelData_Assembly) & assembly, const ModelData_Transformation&, bool) override
    {
      // An instance's node stands for the assembly it places; an assembly at the top gets its own.
      const bool own = !myStack.back().is_instance;
      const std::size_t node =
          own ? myBuilder.NewNode(QuarnTool_Name(assembly->Name()), myStack.back().node) : myStack.back().node;
      myStack.push_back({node, false});
      return true;
    }
    void VisitLeave(const Handle(ModelData_Assembly) &) override { myStack.pop_back(); }

    void VisitPart(const Handle(ModelData_Part) & part, const ModelData_Transformation&, bool) override
    {
      const std::size_t node = myStack.back().is_instance
                                   ? myStack.back().node
                                   : myBuilder.NewNode(QuarnTool_Name(part->Name()), myStack.back().node);
      const auto& meshes = myBuilder.myPartMeshes[part.get()];
      auto& target = myBuilder.myNodes[node].meshes;
      target.insert(target.end(), meshes.begin(), meshes.end());
    }

  private:
    struct Entry {
      std::size_t node;
      bool is_instance;
    };
    SceneBuilder& myBuilder;
    std::vector<Entry> myStack;
  };

  void AddNodes(const ModelData_Model& model, std::size_t top)
  {
    NodeVisitor visitor(*this, top);
    model.Accept(visitor);
  }

  // Hands every node to its parent; the root then owns them all.
  aiNode* LinkNodes()
  {
    for (PendingNode& pending : myNodes) {
      aiNode& node = *pending.node;
      if (!pending.meshes.empty()) {
        node.mNumMeshes = static_cast<unsigned>(pending.meshes.size());
        node.mMeshes = NewArray<unsigned>(pending.meshes.size());
        std::copy(pending.meshes.begin(), pending.meshes.end(), node.mMeshes);
      }
      if (!pending.children.empty()) {
        node.mChildren = NewArray<aiNode*>(pending.children.size());
      }
    }
    // Children are made after their parents: hand them over from the last, so that a failure leaves
    // nothing owned twice.
    for (std::size_t i = myNodes.size(); i-- > 0;) {
      PendingNode& pending = myNodes[i];
      for (const std::size_t child : pending.children) {
        aiNode* released = myNodes[child].node.release();
        released->mParent = pending.node.get();
        pending.node->mChildren[pending.node->mNumChildren++] = released;
      }
    }
    return myNodes.front().node.release();
  }

  Format myFormat;
  const QuarnTool_Limits& myLimits;
  std::size_t myMaxDepth;
  std::vector<PendingNode> myNodes;
  std::vector<std::unique_ptr<aiMesh>> myMeshes;
  std::vector<std::unique_ptr<aiMaterial>> myMaterials;
  std::map<decltype(Look().Key()), unsigned> myMaterialIndex;
  std::unordered_map<const ModelData_Part*, std::vector<unsigned>> myPartMeshes;
};

} // namespace

std::string QuarnTool_ExportFormatOf(const std::string& path)
{
  const ExportFormat* format = FormatOf(path);
  return format ? format->assimpId : "";
}

QuarnTool_ExportFigures QuarnTool_Export(const std::vector<QuarnTool_NamedModel>& models, const std::string& path,
                                         const QuarnTool_Limits& limits, std::size_t maxDepth)
{
  const ExportFormat* format = FormatOf(path);
  if (!format) {
    throw QuarnTool_Error("cannot write " + path + ": the output's extension must be .glb, .gltf, .stl or .obj");
  }
  QuarnTool_ExportFigures figures;
  SceneBuilder builder(format->format, limits, maxDepth);
  const std::unique_ptr<aiScene> scene = builder.Build(models, figures);
  // STL holds triangles only: bake the placements into them.
  const unsigned steps = format->format == Format::Stl ? aiProcess_PreTransformVertices : 0u;
  Assimp::Exporter exporter;
  if (exporter.Export(scene.get(), format->assimpId, path, steps) != AI_SUCCESS) {
    throw QuarnTool_Error("cannot write " + path + ": " + exporter.GetErrorString());
  }
  return figures;
}

QuarnTool_ExportFigures QuarnTool_ExportToMemory(const std::vector<QuarnTool_NamedModel>& models,
                                                 const std::string& extension, std::vector<unsigned char>& bytes,
                                                 const QuarnTool_Limits& limits, std::size_t maxDepth)
{
  const ExportFormat* format = FormatOf("memory" + extension);
  if (!format) {
    throw QuarnTool_Error("cannot write " + extension + ": the extension must be .glb, .gltf, .stl or .obj");
  }
  QuarnTool_ExportFigures figures;
  SceneBuilder builder(format->format, limits, maxDepth);
  const std::unique_ptr<aiScene> scene = builder.Build(models, figures);
  const unsigned steps = format->format == Format::Stl ? aiProcess_PreTransformVertices : 0u;
  Assimp::Exporter exporter;
  const aiExportDataBlob* blob = exporter.ExportToBlob(scene.get(), format->assimpId, steps);
  if (!blob) {
    throw QuarnTool_Error(std::string("cannot write ") + extension + ": " + exporter.GetErrorString());
  }
  const auto* data = static_cast<const unsigned char*>(blob->data);
  bytes.assign(data, data + blob->size);
  return figures;
}

} // namespace quarn::tool
