#pragma once
// Records the animation events that reach it.
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace animtest {

class AnimProbe : public platform::Component {
 public:
  std::vector<std::string> calls;
  void Mark(const std::string& label) { calls.push_back(label); }
};

}  // namespace animtest
