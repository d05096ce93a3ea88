/*
 * Kills the player on collision and takes its texture from the Manager's tables by the saved water
 * colour. SetUp gathers the Manager, the audio and the texture, normally at start but also from
 * the first contact if that comes earlier. A contact then plays the sound, stops the body and runs
 * the Manager's death routine on this component.
 */
#include "water/Waterfall.h"

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ListEntry.h"
#include "run/AudioManager.h"
#include "run/Manager.h"
#include "run/SceneNames.h"
#include "save/SaveData.h"

namespace game {

namespace {
constexpr int kDeathSound = 1;
}

void Waterfall::OnStart() { SetUp(); }

void Waterfall::SetUp() {
  platform::MeshRenderer& renderer = gameObject().RequireComponent<platform::MeshRenderer>();
  managerCs.Reset(&platform::FindRequired(names::kManager).RequireComponent<Manager>());
  const SaveData& record = platform::FindRequired(names::kDataManager).RequireComponent<SaveData>();
  // The run manager's textures of the palette in use.
  const WaterTables<platform::TextureRef> tables = managerCs->WaterFallTextures();
  // This is a copy, so the list does not follow a later change of palette.
  mats = tables.For(record);
  // With no entry for the colour, the material keeps the texture it has.
  if (const auto* texture = tables.Entry(record, *this)) renderer.material().SetTexture("scrollTexture", *texture);
  audioManagerCs.Reset(&platform::FindRequired(names::kAudioManager).RequireComponent<AudioManager>());
}

void Waterfall::OnCollisionBegin(const platform::Collision& collision) {
  if (!collision.gameObject->CompareTag(names::kPlayerTag)) return;
  // Touched in the steps before its first frame (placed against the character): set up now.
  if (!managerCs || !audioManagerCs) SetUp();
  audioManagerCs->PlaySFX(kDeathSound);
  if (collision.rigidbody) collision.rigidbody->velocity = glm::vec3(0.0f);
  StartRoutine(managerCs->PlayerDeath(DeathKind::Water));
}

PLATFORM_REGISTER_COMPONENT(Waterfall) {
  type.Field("managerCs", &Waterfall::managerCs)
      .Field("audioManagerCs", &Waterfall::audioManagerCs)
      .Field("mats", &Waterfall::mats);
}

}  // namespace game
