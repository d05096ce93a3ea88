/*
 * Copies the shared material on the first request to change it, leaving other holders untouched.
 */
#include "platform/render/MaterialSlot.h"

namespace platform {

Material& MaterialSlot::instance() {
  if (!instance_) {
    instance_ = std::make_shared<Material>(shared());
    if (!instance_->name.empty()) instance_->name += " (instance)";
  }
  return *instance_;
}

void MaterialSlot::Set(MaterialRef shared) {
  shared_ = std::move(shared);
  // Otherwise current() would keep returning the old copy.
  instance_.reset();
}

}  // namespace platform
