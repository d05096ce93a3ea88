#pragma once
// Triangle meshes in memory. The built-in shapes are generated at unit size, centred on the
// origin: "box", "sphere", "capsule" (height 2), "cylinder" (height 2), "cone", "torus",
// "plane" (10x10, facing up), "quad" (1x1, facing -Z), "blob" (the character's soft body),
// and the slabs "star" and "hexagon" (1 across, faces towards -Z and +Z, 1 deep). A model file
// ("models/NAME.json", see ModelFile.h) builds a mesh from these shapes with painted colours.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/data/ValueCodec.h"

namespace platform {

struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
  // Multiplies the material's colour; white on the built-in shapes.
  glm::vec4 color{1.0f};
};

class Mesh {
 public:
  Mesh(std::string name, std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);

  const std::string& name() const { return name_; }
  const std::vector<Vertex>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  // The same shape with fewer triangles (its round parts coarse), for the passes that draw it in
  // one flat colour, outlines and silhouettes, where the finer shading does not show; itself if it
  // has none. Its surface lies just inside this one.
  const Mesh& flatShape() const { return coarse_ ? *coarse_ : *this; }
  void SetFlatShape(std::shared_ptr<const Mesh> coarse) { coarse_ = std::move(coarse); }
  // The shape to draw where it covers `pixelsAcross` on screen: the coarsest one, painted alike,
  // whose round edges keep within a pixel of this one's at that size; else itself.
  const Mesh& ShapeFor(float pixelsAcross) const {
    const Mesh* shape = this;
    for (const Distant& d : distant_) {
      if (pixelsAcross >= d.below) break;
      shape = d.shape.get();
    }
    return *shape;
  }
  // Adds a shape coarser than those added before, for below `belowPixels` across (fewer than theirs).
  void AddDistantShape(std::shared_ptr<const Mesh> distant, float belowPixels) {
    distant_.push_back({std::move(distant), belowPixels});
  }
  // Below how many pixels across ShapeFor gives the first distant shape (0 where there is none).
  float distantBelow() const { return distant_.empty() ? 0.0f : distant_.front().below; }
  // How many pixels across the built-in shape made with 1 / `step` of its segments may be drawn
  // before its round edges stray a pixel from a true circle; infinite for one with no round
  // parts, 0 for an unknown name.
  static float PixelsWithinAPixel(const std::string& name, int step);
  const glm::vec3& boundsMin() const { return boundsMin_; }
  const glm::vec3& boundsMax() const { return boundsMax_; }

  // A built-in shape, generated once and shared; null for an unknown name.
  static std::shared_ptr<const Mesh> Get(const std::string& name);
  // The same shape with half the segments where it is round, once or twice over (a quarter or a
  // sixteenth of the triangles), for details too small to show the difference (a character's
  // eyes): every triangle costs vertex work each time it draws.
  static std::shared_ptr<const Mesh> GetCoarse(const std::string& name, int halvings = 1);
  static const std::vector<std::string>& BuiltInNames();
  // A built-in shape, or a model file under `assetsDir` (a name with a "/" in it), loaded once;
  // throws DataError for a name that is neither or a model file that is wrong.
  static std::shared_ptr<const Mesh> Load(const std::string& name, const std::filesystem::path& assetsDir);

 private:
  std::string name_;
  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
  glm::vec3 boundsMin_{0.0f};
  glm::vec3 boundsMax_{0.0f};
  std::shared_ptr<const Mesh> coarse_;
  struct Distant {
    std::shared_ptr<const Mesh> shape;
    float below;
  };
  std::vector<Distant> distant_;  // finest first
};

using MeshRef = std::shared_ptr<const Mesh>;

// A mesh by name: a built-in shape ("sphere") or a model file ("models/skins/Fox.json"); null for none.
template <>
struct ValueCodec<MeshRef> {
  static const char* Kind() { return "mesh"; }
  static void Read(const nlohmann::json& j, MeshRef& out, ReadContext& ctx);
  static nlohmann::json Write(const MeshRef& m);
};

}  // namespace platform
