#pragma once
// A soft round shadow on the ground straight below the object: the top of the highest mesh
// under it within `maxDistance`. It shrinks and fades as the object rises.
#include "platform/scene/Component.h"

namespace platform {

class BlobShadow : public Component {
 public:
  float size = 1.0f;
  float maxDistance = 20.0f;
  float opacity = 0.35f;
};

}  // namespace platform
