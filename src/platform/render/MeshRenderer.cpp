/*
 * Registers the renderer's data properties and finds the mesh source it draws from, caching hits
 * and misses alike.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/data/Registry.h"
#include "platform/render/MeshFilter.h"
#include "platform/scene/GameObject.h"

namespace platform {

PLATFORM_REGISTER_COMPONENT(MeshRenderer) {
  // Reads back the material drawn now, which need not be the shared one.
  type.Property<MaterialRef>(
          "material", [](const MeshRenderer& r) { return r.currentMaterialRef(); },
          [](MeshRenderer& r, const MaterialRef& m) { r.SetMaterial(m); })
      .Field("receiveShadows", &MeshRenderer::receiveShadows);
}

const MeshFilter* MeshRenderer::meshFilter() const {
  const std::size_t components = gameObject().components().size();
  // After a miss at 2 components, calls return null without searching until the count changes.
  if (!filter_ && componentsSeen_ != components) {
    filter_ = GetComponent<MeshFilter>();
    componentsSeen_ = components;
  }
  return filter_;
}

}  // namespace platform
