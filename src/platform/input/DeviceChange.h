#pragma once
// A game controller came or went.
#include <string>

namespace platform {

struct DeviceChange {
  enum class Kind { Added, Removed };
  Kind kind = Kind::Added;
  int id = -1;
  std::string name;
};

}  // namespace platform
