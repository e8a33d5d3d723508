#pragma once
// The GL entry points: libepoxy's on desktop GL 3.3 core, the system's GLES 3.0 headers where the
// build targets GLES (WebGL 2 in the browser). Shaders are written to GLES 3.0 rules either way.
#if defined(GRANUL_GLES)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine {
#if defined(GRANUL_GLES)
inline constexpr bool GL_IS_ES = true;
#else
inline constexpr bool GL_IS_ES = false;
#endif
}  // namespace engine
