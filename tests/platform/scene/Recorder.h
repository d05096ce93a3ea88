#pragma once
// A component that writes every hook it receives into one shared journal, to pin down order.
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"

namespace scenetest {

std::vector<std::string>& Journal();

class Recorder : public platform::Component {
 public:
  std::string label = "r";
  // When set, OnStart destroys / deactivates the object named here (for mid-phase changes).
  std::string onFrameSpawn;
  // When set, every OnFrame asks the engine to quit.
  bool quitOnFrame = false;

  void OnCreate() override { Note("OnCreate"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnStart() override { Note("OnStart"); }
  void OnFrame() override;
  void OnPhysicsStep() override { Note("OnPhysicsStep"); }
  void OnAfterFrame() override { Note("OnAfterFrame"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationQuit() override { Note("OnApplicationQuit"); }

  void Note(const std::string& hook) { Journal().push_back(label + ":" + hook); }
};

}  // namespace scenetest
