#pragma once
// The material of one renderer: the shared one it was given, and its own copy made the first
// time someone asks to change it.
#include <memory>

#include "platform/render/Material.h"

namespace platform {

class MaterialSlot {
 public:
  MaterialSlot() = default;
  explicit MaterialSlot(MaterialRef shared) : shared_(std::move(shared)) {}

  // The material as given (shared with other objects); never changed through here.
  const Material& shared() const { return shared_ ? *shared_ : *Material::Default(); }
  const MaterialRef& sharedRef() const { return shared_; }
  // This renderer's own copy, made on first call.
  Material& instance();
  // What draws: the own copy if there is one, else the shared material.
  const Material& current() const { return instance_ ? *instance_ : shared(); }
  MaterialRef currentRef() const { return instance_ ? MaterialRef(instance_) : shared_; }
  bool hasInstance() const { return instance_ != nullptr; }
  // A new shared material; any own copy is dropped.
  void Set(MaterialRef shared);

 private:
  MaterialRef shared_;
  std::shared_ptr<Material> instance_;
};

}  // namespace platform
