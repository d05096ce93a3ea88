#pragma once
// Draws the mesh of the object's MeshFilter with a material.
#include "platform/render/MaterialSlot.h"
#include "platform/scene/Component.h"

namespace platform {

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

 private:
  MaterialSlot slot_;
};

}  // namespace platform
