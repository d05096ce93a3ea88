/*
 * Keeps one journal shared by all recorders, and lets a recorder spawn an object or request a quit
 * mid-frame.
 */
#include "Recorder.h"

#include "platform/data/Prefab.h"

namespace scenetest {

std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

void Recorder::OnFrame() {
  // Noted first, so the spawned object's creation hooks are journalled after it.
  Note("OnFrame");
  if (quitOnFrame) platform::Engine::Current().Quit();
  if (!onFrameSpawn.empty()) {
    auto prefab = platform::Prefab::FromJson(
        "spawned", {{"name", onFrameSpawn}, {"components", {{{"type", "Recorder"}, {"label", onFrameSpawn}}}}});
    platform::Engine::Current().Instantiate(*prefab);
    // Emptied so that later frames spawn nothing more.
    onFrameSpawn.clear();
  }
}

using platform::TypeBuilder;
PLATFORM_REGISTER_COMPONENT(Recorder) {
  type.Field("label", &Recorder::label)
      .Field("onFrameSpawn", &Recorder::onFrameSpawn)
      .Field("quitOnFrame", &Recorder::quitOnFrame);
}

}  // namespace scenetest
