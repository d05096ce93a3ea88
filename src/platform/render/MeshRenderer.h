#pragma once
// Draws the mesh of the object's MeshFilter with a material.
#include <cstddef>

#include "platform/render/MaterialSlot.h"
#include "platform/scene/Component.h"

namespace platform {

class MeshFilter;

class MeshRenderer : public Component {
 public:
  // The material this renderer was given in data (shared between objects).
  MaterialRef sharedMaterialRef() const { return slot_.sharedRef(); }
  const Material& sharedMaterial() const { return slot_.shared(); }
  // This object's own material: changing it changes only this object.
  Material& material() { return slot_.instance(); }
  // What is drawn now.
  const Material& currentMaterial() const { return slot_.current(); }
  MaterialRef currentMaterialRef() const { return slot_.currentRef(); }
  void SetMaterial(MaterialRef m) { slot_.Set(std::move(m)); }

  bool receiveShadows = true;

  // The object's MeshFilter, looked up once: an object's components are only ever added to, so
  // the first one found stays the first (until one is added, none is looked for again).
  const MeshFilter* meshFilter() const;

 private:
  MaterialSlot slot_;
  mutable const MeshFilter* filter_ = nullptr;
  mutable std::size_t componentsSeen_ = 0;
};

}  // namespace platform
