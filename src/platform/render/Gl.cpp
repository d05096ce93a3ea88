/*
 * Defines the function pointers that Gl.h declares and fills them from the current context,
 * expanding the same list once for each job.
 */
#include "platform/render/Gl.h"

#include <SDL.h>

namespace platform::gl {

#define TC_GL_DEFINE(name, upper) PFNGL##upper##PROC name = nullptr;
TC_GL_FUNCTIONS(TC_GL_DEFINE)
#undef TC_GL_DEFINE

namespace {
bool gLoaded = false;
}

bool Load(std::string* missing) {
  // Loading carries on after a failure, but ok is already false by then, so the name reported is
  // the first one missing.
  bool ok = true;
#define TC_GL_LOAD(name, upper)                                                        \
  name = reinterpret_cast<PFNGL##upper##PROC>(SDL_GL_GetProcAddress("gl" #name));      \
  if (!name && ok) {                                                                   \
    ok = false;                                                                        \
    if (missing) *missing = "gl" #name;                                                \
  }
  TC_GL_FUNCTIONS(TC_GL_LOAD)
#undef TC_GL_LOAD
  gLoaded = ok;
  return ok;
}

bool Loaded() { return gLoaded; }

}  // namespace platform::gl
