/*
 * Registers the material through accessors, as it sits in a private slot: reading gives the
 * current material, writing calls SetMaterial.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/data/Registry.h"

namespace platform {

PLATFORM_REGISTER_COMPONENT(MeshRenderer) {
  type.Property<MaterialRef>(
          "material", [](const MeshRenderer& r) { return r.currentMaterialRef(); },
          [](MeshRenderer& r, const MaterialRef& m) { r.SetMaterial(m); })
      .Field("receiveShadows", &MeshRenderer::receiveShadows);
}

}  // namespace platform
