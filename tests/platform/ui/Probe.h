#pragma once
// A component whose bindable operations record how they were called.
#include <vector>

#include "platform/scene/Component.h"

namespace uitest {

class Probe : public platform::Component {
 public:
  int clicks = 0;
  std::vector<float> values;
  std::vector<bool> flags;

  void Count() { ++clicks; }
  void SetValue(float v) { values.push_back(v); }
  void SetFlag(bool f) { flags.push_back(f); }
};

}  // namespace uitest
