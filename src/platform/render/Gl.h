/*
 * Keeps the GL functions the renderer may call in a single list macro, and expands it here into
 * one function pointer for each entry, named without the gl prefix inside platform::gl. A context
 * has to be current before Load fills the pointers, and calls such as gl::Clear are valid only
 * after that. GlWindow follows this order: it creates its context, calls Load, and gives up on the
 * window if an entry is missing.
 */
#pragma once
// OpenGL ES 3.0 entry points, loaded at run time through SDL so that no GL library is linked
// and the same code runs on phones. Only the renderer includes this.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

#include <string>

// Each entry gives the name twice because the preprocessor cannot change case: the first spelling
// names the pointer, the second completes the header's PFNGL...PROC type. To use another GL
// function, add it here in both spellings. Every entry is required, so one that a supported
// context lacks would stop the window from opening. The backslash must be the last character on
// each continued line.
#define TC_GL_FUNCTIONS(X)                                                                      \
  X(ActiveTexture, ACTIVETEXTURE) X(AttachShader, ATTACHSHADER) X(BindBuffer, BINDBUFFER)       \
  X(BindTexture, BINDTEXTURE) X(BindVertexArray, BINDVERTEXARRAY) X(BlendFunc, BLENDFUNC)       \
  X(BlendFuncSeparate, BLENDFUNCSEPARATE) X(BufferData, BUFFERDATA) X(BufferSubData, BUFFERSUBDATA) \
  X(Clear, CLEAR) X(ClearColor, CLEARCOLOR) X(ClearDepthf, CLEARDEPTHF) X(ClearStencil, CLEARSTENCIL) \
  X(ColorMask, COLORMASK) X(CompileShader, COMPILESHADER) X(CreateProgram, CREATEPROGRAM)       \
  X(CreateShader, CREATESHADER) X(CullFace, CULLFACE) X(DeleteBuffers, DELETEBUFFERS)           \
  X(DeleteProgram, DELETEPROGRAM) X(DeleteShader, DELETESHADER) X(DeleteTextures, DELETETEXTURES) \
  X(DeleteVertexArrays, DELETEVERTEXARRAYS) X(DepthFunc, DEPTHFUNC) X(DepthMask, DEPTHMASK)     \
  X(BeginQuery, BEGINQUERY) X(DeleteQueries, DELETEQUERIES) X(EndQuery, ENDQUERY) X(GenQueries, GENQUERIES) \
  X(GetIntegerv, GETINTEGERV) X(GetQueryObjectuiv, GETQUERYOBJECTUIV) X(GetStringi, GETSTRINGI)                \
  X(Disable, DISABLE) X(DrawArrays, DRAWARRAYS) X(DrawElements, DRAWELEMENTS)                   \
  X(DrawElementsInstanced, DRAWELEMENTSINSTANCED) X(Enable, ENABLE)                             \
  X(EnableVertexAttribArray, ENABLEVERTEXATTRIBARRAY) X(Finish, FINISH) X(FrontFace, FRONTFACE) \
  X(GenBuffers, GENBUFFERS) X(GenTextures, GENTEXTURES) X(GenVertexArrays, GENVERTEXARRAYS)     \
  X(GenerateMipmap, GENERATEMIPMAP) X(GetError, GETERROR) X(GetProgramInfoLog, GETPROGRAMINFOLOG) \
  X(GetProgramiv, GETPROGRAMIV) X(GetShaderInfoLog, GETSHADERINFOLOG) X(GetShaderiv, GETSHADERIV) \
  X(GetString, GETSTRING) X(GetUniformLocation, GETUNIFORMLOCATION) X(LinkProgram, LINKPROGRAM) \
  X(PixelStorei, PIXELSTOREI) X(PolygonOffset, POLYGONOFFSET) X(ReadPixels, READPIXELS)         \
  X(Scissor, SCISSOR) X(ShaderSource, SHADERSOURCE) X(StencilFunc, STENCILFUNC) X(StencilMask, STENCILMASK) \
  X(StencilOp, STENCILOP) X(TexImage2D, TEXIMAGE2D) X(TexParameteri, TEXPARAMETERI)             \
  X(TexSubImage2D, TEXSUBIMAGE2D)                                                               \
  X(Uniform1f, UNIFORM1F) X(Uniform1i, UNIFORM1I) X(Uniform2f, UNIFORM2F) X(Uniform3f, UNIFORM3F) \
  X(Uniform4f, UNIFORM4F) X(Uniform4fv, UNIFORM4FV) X(UniformMatrix4fv, UNIFORMMATRIX4FV)        \
  X(UseProgram, USEPROGRAM) X(VertexAttribDivisor, VERTEXATTRIBDIVISOR)                         \
  X(VertexAttribPointer, VERTEXATTRIBPOINTER) X(Viewport, VIEWPORT) X(BindAttribLocation, BINDATTRIBLOCATION) \
  X(BindFramebuffer, BINDFRAMEBUFFER) X(BindRenderbuffer, BINDRENDERBUFFER) X(BlitFramebuffer, BLITFRAMEBUFFER) \
  X(CheckFramebufferStatus, CHECKFRAMEBUFFERSTATUS) X(DeleteFramebuffers, DELETEFRAMEBUFFERS)             \
  X(DeleteRenderbuffers, DELETERENDERBUFFERS) X(FramebufferRenderbuffer, FRAMEBUFFERRENDERBUFFER)            \
  X(BindSampler, BINDSAMPLER) X(DeleteSamplers, DELETESAMPLERS) X(GenSamplers, GENSAMPLERS) X(SamplerParameteri, SAMPLERPARAMETERI) \
  X(GenFramebuffers, GENFRAMEBUFFERS) X(GenRenderbuffers, GENRENDERBUFFERS) X(RenderbufferStorage, RENDERBUFFERSTORAGE)

namespace platform::gl {

// For example, X(BindBuffer, BINDBUFFER) becomes `extern PFNGLBINDBUFFERPROC BindBuffer;`. The
// extern makes it a declaration only, so all files that include this header share one pointer,
// which needs a single definition elsewhere.
#define TC_GL_DECLARE(name, upper) extern PFNGL##upper##PROC name;
TC_GL_FUNCTIONS(TC_GL_DECLARE)
#undef TC_GL_DECLARE

// Loads every entry point from the current context; false (with the missing name) on failure.
bool Load(std::string* missing);
// Lets code that may run without a GL context check before its first call, as FragmentCounter's
// constructor does.
bool Loaded();

}  // namespace platform::gl
