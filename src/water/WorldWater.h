#pragma once
// The water look of a menu scene: the water's tint, the sky behind it and (when it has one) the
// waterfall's texture in the player's water colour, applied when the scene starts and again at
// once whenever the shop changes the colour.
#include <vector>

#include <glm/vec4.hpp>

#include "platform/render/MeshRenderer.h"
#include "platform/scene/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Texture.h"

namespace game {

class WorldWater : public platform::Component {
 public:
  bool waterFall = true;
  std::vector<platform::TextureRef> waterFallTexs;
  std::vector<glm::vec4> waterColors;
  platform::Ref<platform::MeshRenderer> waterRender;
  // The same two tables for the colour-blind water setting.
  std::vector<platform::TextureRef> colorBlindWaterFallTexs;
  std::vector<glm::vec4> colorBlindWaterColors;
  // Images that show the colours themselves (the shop's colour buttons), one per colour, painted
  // from the palette in use.
  std::vector<platform::Ref<platform::Image>> swatches;

  void OnStart() override;
  void UpdateWater();
};

}  // namespace game
