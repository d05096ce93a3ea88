#pragma once
// Model files: a mesh put together from the built-in shapes, each placed, sized, turned and
// painted, written as JSON in the assets folder ("models/NAME.json"):
//
//   { "parts": [ { "shape": "blob", "color": [1, 0.6, 0.7, 1],
//                  "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],
//                  "mirror": false,
//                  "paint": [ { "toward": [0, -1, 0.4], "within": 50, "color": [1, 1, 1, 1] } ] } ] }
//
// Every key but "shape" is optional. "mirror" adds a copy reflected in the plane x = 0 (ears,
// eyes). Paint is laid on in order over the part's colour, in the shape's own unit frame before
// it is placed; each entry has a colour and one region:
//   "toward": direction, "within": degrees   the cap of the shape that faces the direction
//   "stripes": axis, "count": n              n stripes across the axis, n + 1 gaps between them
//   "band": axis, "from": a, "to": b         where the position along the axis (-1..1) is in a..b
//   "spots": n, "size": degrees, "seed": k   n round spots spread over the shape
// The colours become the mesh's vertex colours, so a whole model draws in one call.
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace platform {

class Mesh;

class ModelFile {
 public:
  // Loads (once) and builds the model file `name` under `assetsDir`; DataError when it is wrong.
  static std::shared_ptr<const Mesh> Load(const std::string& name, const std::filesystem::path& assetsDir);
  // Builds a model from its JSON; `name` becomes the mesh's name and heads the error messages.
  static std::shared_ptr<const Mesh> Build(const nlohmann::json& model, const std::string& name);
};

}  // namespace platform
