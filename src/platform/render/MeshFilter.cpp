/*
 * Exposes the mesh to data and starts with the box; SetMesh takes built-in names only.
 */
#include "platform/render/MeshFilter.h"

#include "platform/data/Registry.h"

namespace platform {

PLATFORM_REGISTER_COMPONENT(MeshFilter) { type.Field("mesh", &MeshFilter::mesh); }

MeshFilter::MeshFilter() : mesh(Mesh::Get("box")) {}

void MeshFilter::SetMesh(const std::string& name) { mesh = Mesh::Get(name); }

}  // namespace platform
