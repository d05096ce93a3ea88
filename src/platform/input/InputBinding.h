#pragma once
// One binding of an action to a control path such as "<Gamepad>/buttonSouth".
#include <string>

namespace platform {

struct InputBinding {
  std::string id;
  std::string name;
  std::string path;
  std::string interactions;  // "" or "Press"
  std::string processors;
  std::string groups;
  std::string action;  // the action's name
  bool isComposite = false;
  bool isPartOfComposite = false;
};

}  // namespace platform
