#pragma once
// Triangle meshes in memory. The built-in shapes are generated at unit size, centred on the
// origin: "box", "sphere", "capsule" (height 2), "cylinder" (height 2), "cone", "torus",
// "plane" (10x10, facing up), "quad" (1x1, facing -Z), "blob" (the character's soft body),
// and the slabs "star" and "hexagon" (1 across, faces towards -Z and +Z, 1 deep).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/data/ValueCodec.h"

namespace platform {

struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

class Mesh {
 public:
  Mesh(std::string name, std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);

  const std::string& name() const { return name_; }
  const std::vector<Vertex>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  const glm::vec3& boundsMin() const { return boundsMin_; }
  const glm::vec3& boundsMax() const { return boundsMax_; }

  // A built-in shape, generated once and shared; null for an unknown name.
  static std::shared_ptr<const Mesh> Get(const std::string& name);
  static const std::vector<std::string>& BuiltInNames();

 private:
  std::string name_;
  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
  glm::vec3 boundsMin_{0.0f};
  glm::vec3 boundsMax_{0.0f};
};

using MeshRef = std::shared_ptr<const Mesh>;

// A mesh by name ("sphere"); null for none.
template <>
struct ValueCodec<MeshRef> {
  static const char* Kind() { return "mesh"; }
  static void Read(const nlohmann::json& j, MeshRef& out, ReadContext& ctx);
  static nlohmann::json Write(const MeshRef& m);
};

}  // namespace platform
