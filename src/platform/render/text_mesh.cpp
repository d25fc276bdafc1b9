/*
 * Registers a text mesh's fields by name, the sorting fields shared with other renderers first,
 * then its own content, size and layout.
 */
#include "platform/render/text_mesh.h"

namespace engine {

void TextMesh::Describe(Fields<TextMesh>& f) {
  Renderer::DescribeRenderer(f);
  f.add("text", &TextMesh::text);
  f.add("fontSize", &TextMesh::fontSize);
  f.add("characterSize", &TextMesh::characterSize);
  f.add("lineSpacing", &TextMesh::lineSpacing);
  f.add("color", &TextMesh::color);
  f.add("anchor", &TextMesh::anchor);
  f.add("alignment", &TextMesh::alignment);
  f.add("font", &TextMesh::font);
}

}  // namespace engine
