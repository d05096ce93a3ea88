#pragma once
// What a value reader may ask of the loader: fail the field, resolve a reference once every
// object of the file exists, load a prefab used as a template, or find the data folder that
// asset names (materials, textures, clips) are looked up in.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class GameObject;
class Prefab;

class ReadContext {
 public:
  virtual ~ReadContext() = default;
  // Throws FieldError; the loader records where it happened.
  [[noreturn]] void Fail(const std::string& message) const;
  // `assign` gets the target object (never null) and returns an error text, or "" when it fits.
  using Assign = std::function<std::string(GameObject& target)>;
  virtual void DeferRef(const std::string& path, Assign assign) = 0;
  virtual std::shared_ptr<const Prefab> LoadPrefab(const std::string& path) = 0;
  // The folder being loaded or checked; by default the running engine's assets folder.
  virtual std::filesystem::path AssetsDir() const;
};

}  // namespace platform
