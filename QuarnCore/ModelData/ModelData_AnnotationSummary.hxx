#pragma once
// Figures of the annotations, saved views and attributes of a document model, over its distinct
// elements: an element, annotation or view that stands several times counts once.

#include "ModelData_Model.hxx"

#include <cstddef>

namespace quarn {

struct QUARN_EXPORT ModelData_AnnotationSummary {
  std::size_t annotations = 0;
  std::size_t leaders = 0;
  // What the annotations and their leaders draw.
  std::size_t polylines = 0;
  std::size_t triangles = 0;
  std::size_t texts = 0;
  std::size_t views = 0;
  std::size_t views_with_camera = 0;
  std::size_t default_views = 0;
  // Attribute entries of the distinct elements (instances, assemblies, parts); those of shapes are
  // not counted, so that the figures ask no mesh to be built.
  std::size_t attributes = 0;

  static ModelData_AnnotationSummary Of(const ModelData_Model& model);
};

} // namespace quarn
