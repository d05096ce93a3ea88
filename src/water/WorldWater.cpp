/*
 * Applies the saved water colour to a scene in one pass that can be repeated at any time.
 * UpdateWater reads the record afresh on each call, so a changed colour must be in the record
 * before the call. The waterfall texture and the swatches come first and do not depend on the tint
 * and sky having a valid colour.
 */
#include "water/WorldWater.h"

#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/render/Camera.h"
#include "run/SceneNames.h"
#include "save/SaveData.h"
#include "water/WaterPalette.h"

namespace game {

void WorldWater::OnStart() { UpdateWater(); }

void WorldWater::UpdateWater() {
  const SaveData& record = platform::FindRequired(names::kDataManager).RequireComponent<SaveData>();
  if (waterFall) {
    const WaterTables<platform::TextureRef> textures{waterFallTexs, "waterFallTexs", colorBlindWaterFallTexs,
                                                     "colorBlindWaterFallTexs"};
    if (const auto* texture = textures.Entry(record, *this)) waterRender->material().SetTexture("scrollTexture", *texture);
  }
  const WaterTables<glm::vec4> colours{waterColors, "waterColors", colorBlindWaterColors, "colorBlindWaterColors"};
  const std::vector<glm::vec4>& palette = colours.For(record);
  // Stops at the shorter list: with seven swatches and five colours the last two keep their own
  // colour.
  for (std::size_t i = 0; i < swatches.size() && i < palette.size(); ++i) {
    if (swatches[i]) swatches[i]->color = palette[i];
  }
  const glm::vec4* colour = colours.Entry(record, *this);
  // A colour beyond the table leaves the tint and the sky as they were, though the swatches are
  // already repainted.
  if (!colour) return;
  gameObject().RequireComponent<platform::MeshRenderer>().material().SetColor("WaterColor", *colour);
  platform::Camera* camera = platform::Camera::main(*gameObject().engine());
  if (!camera) throw std::logic_error("WorldWater on '" + gameObject().path() + "': the scene has no main camera");
  camera->backgroundColor = *colour;
}

PLATFORM_REGISTER_COMPONENT(WorldWater) {
  type.Field("waterFall", &WorldWater::waterFall)
      .Field("waterFallTexs", &WorldWater::waterFallTexs)
      .Field("waterColors", &WorldWater::waterColors)
      .Field("waterRender", &WorldWater::waterRender)
      .Field("colorBlindWaterFallTexs", &WorldWater::colorBlindWaterFallTexs)
      .Field("colorBlindWaterColors", &WorldWater::colorBlindWaterColors)
      .Field("swatches", &WorldWater::swatches)
      .Op("UpdateWater", &WorldWater::UpdateWater);
}

}  // namespace game
