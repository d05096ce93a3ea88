#pragma once
// Which world axes a body may not turn about. In data: true / false for all three, or
// [x, y, z] booleans for each axis.
#include <nlohmann/json.hpp>

#include "platform/data/ValueCodec.h"

namespace platform {

struct FrozenAxes {
  bool x = false;
  bool y = false;
  bool z = false;

  FrozenAxes() = default;
  FrozenAxes(bool all) : x(all), y(all), z(all) {}  // NOLINT: `rb.freezeRotation = true` reads well
  FrozenAxes(bool fx, bool fy, bool fz) : x(fx), y(fy), z(fz) {}
  bool all() const { return x && y && z; }
  bool any() const { return x || y || z; }
  bool operator==(const FrozenAxes&) const = default;
};

template <>
struct ValueCodec<FrozenAxes> {
  static const char* Kind() { return "bool or [x, y, z] bools"; }
  static void Read(const nlohmann::json& j, FrozenAxes& out, ReadContext& ctx) {
    if (j.is_boolean()) {
      out = FrozenAxes(j.get<bool>());
      return;
    }
    if (!j.is_array() || j.size() != 3 || !j[0].is_boolean() || !j[1].is_boolean() || !j[2].is_boolean()) {
      ctx.Fail("expected true, false or [x, y, z] booleans, got " + j.dump());
    }
    out = FrozenAxes(j[0].get<bool>(), j[1].get<bool>(), j[2].get<bool>());
  }
  static nlohmann::json Write(const FrozenAxes& f) {
    if (f.x == f.y && f.y == f.z) return f.x;
    return nlohmann::json::array({f.x, f.y, f.z});
  }
};

}  // namespace platform
