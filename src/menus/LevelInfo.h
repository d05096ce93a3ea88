#pragma once
// One level node of the world map: what the map's information panel shows about its slot. The
// title and its colour are set per node in the scene; the rest is copied from the record when the
// map builds its nodes.
#include <string>

#include <glm/vec4.hpp>

#include "platform/scene/Component.h"

namespace game {

class LevelInfo : public platform::Component {
 public:
  bool skullUnlocked = false;
  bool starUnlocked = false;
  int state = 0;
  int deaths = 0;
  std::string titleName;
  std::string bestTime;
  int greenCoins = 0;
  glm::vec4 titleColor{1.0f, 0.16f, 0.25f, 1.0f};
  // The level scene has a course for this slot; without one the node is shown as coming soon.
  bool hasCourse = false;
};

}  // namespace game
