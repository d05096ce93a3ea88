#pragma once
// The world around the scene: a sky that fades from its top colour to the horizon (and stays
// the horizon's haze below it), clouds drifting past, two rows of distant hills, and distance
// fog toward `fogColor`; and the
// palette that materials marked "palette": "top" / "side" take their colour from, with the
// pattern drawn on the tops. The renderer draws the look of the first enabled one; with none,
// a scene shows its camera's background colour and plain shading.
//
// `quality` follows the graphics level: 0 draws one flat sky colour and the palette colours in
// plain shading, with no hills, clouds, fog, patterns, rounded rims or rim light (cheaper than a
// scene without a look); 1 and 2 everything.
#include <glm/vec4.hpp>

#include "platform/data/ValueCodec.h"
#include "platform/scene/Component.h"

namespace platform {

class Engine;

class Environment : public Component {
 public:
  // The pattern on palette tops, drawn in world space so that neighbouring pieces join up.
  enum class Pattern { None, Grass, Stone, Ice, Slate };
  // The outline of the distant hills.
  enum class Skyline { Rolling, Mesas, Peaks, Spires };

  // A level keeps it at its camera's background colour (WorldLook).
  glm::vec4 skyTop{0.36f, 0.62f, 0.96f, 1.0f};
  glm::vec4 skyHorizon{0.80f, 0.91f, 1.0f, 1.0f};
  glm::vec4 cloudColor{1.0f, 1.0f, 1.0f, 0.95f};
  int cloudCount = 14;
  glm::vec4 hillFar{0.62f, 0.80f, 0.78f, 1.0f};
  glm::vec4 hillNear{0.45f, 0.70f, 0.52f, 1.0f};
  Skyline skyline = Skyline::Rolling;
  // Its alpha is the most the fog ever covers.
  glm::vec4 fogColor{0.80f, 0.91f, 1.0f, 1.0f};
  // World units from the camera where the fog starts and where it is whole.
  float fogStart = 90.0f;
  float fogEnd = 420.0f;
  glm::vec4 paletteTop{0.50f, 0.82f, 0.42f, 1.0f};
  glm::vec4 paletteSide{0.68f, 0.47f, 0.33f, 1.0f};
  Pattern pattern = Pattern::Grass;
  int quality = 1;

  // The look the renderer draws: the first enabled environment, else null.
  static Environment* Active(const Engine& engine);
};

template <>
struct EnumNames<Environment::Pattern> {
  static std::vector<std::pair<std::string, Environment::Pattern>> Values() {
    using P = Environment::Pattern;
    return {{"none", P::None}, {"grass", P::Grass}, {"stone", P::Stone}, {"ice", P::Ice}, {"slate", P::Slate}};
  }
};

template <>
struct EnumNames<Environment::Skyline> {
  static std::vector<std::pair<std::string, Environment::Skyline>> Values() {
    using S = Environment::Skyline;
    return {{"rolling", S::Rolling}, {"mesas", S::Mesas}, {"peaks", S::Peaks}, {"spires", S::Spires}};
  }
};

}  // namespace platform
