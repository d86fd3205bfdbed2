#pragma once
// The glTF side of annotations, views and attributes, added to a glTF model the scene's writer has
// built: each markup one node (a mesh of LINES, TRIANGLES and POINTS, unlit in the markup's colours,
// its texts and kind in `extras`) under an `Annotations` node of each scene node that shows its holder;
// each saved view with a camera one camera on a node named after the view, under a `Views` node of the
// model, the default view first, what it shows in `extras`; and the attributes of what a scene node
// shows in its `extras` (`{"attributes": {...}}`).

#include <QuarnTool_SceneAnnotations.hxx>

#include <cstddef>
#include <vector>

namespace tinygltf {
class Model;
}

namespace quarn::tool {

struct QuarnTool_GltfAnnotationModel {
  const QuarnTool_SceneAnnotations* annotations = nullptr;
  std::size_t top = 0; // the model's node, whose matrix takes it to the output's unit
  double scale = 1;    // output length per model length: that node's scale
};

struct QuarnTool_GltfAnnotationFigures {
  std::size_t markups = 0;     // markup nodes written, every placement counted
  std::size_t annotations = 0; // the markups of each holder once, whatever their placements
  std::size_t meshes = 0;      // markup meshes (one a markup of a holder that draws, shared by its placements)
  std::size_t polylines = 0, triangles = 0, glyph_triangles = 0, texts = 0; // over the meshes
  std::size_t cameras = 0;
  std::size_t views = 0;           // listed, with a camera or not
  std::size_t attribute_nodes = 0; // nodes given attributes
};

// `elementsOfNode[i]`: what scene node i shows (an instance and the assembly or part it places, or an
// element at the top); glTF nodes 0 .. elementsOfNode.size() - 1 are the scene's. The model must hold
// one buffer, laid out: the annotations' data goes after it, in buffer views of their own. Raises
// QuarnTool_Error for a coordinate that single precision cannot hold.
QuarnTool_GltfAnnotationFigures
QuarnTool_AddGltfAnnotations(tinygltf::Model& model, const std::vector<QuarnTool_GltfAnnotationModel>& models,
                             const std::vector<std::vector<const ModelData_ElementTarget*>>& elementsOfNode);

// Appends an accessor of `count` elements at `offset` in buffer view `view` to `model`; its index.
int QuarnTool_AddGltfAccessor(tinygltf::Model& model, int view, std::size_t offset, int componentType, int type,
                              std::size_t count, std::vector<double> min = {}, std::vector<double> max = {});

} // namespace quarn::tool
