/*
 * Runs two GL queries side by side, with queries_[i] always paired with kTargets[i]. Without the
 * extension no query is generated, the ids stay 0, and Begin and End do nothing but return zeros.
 */
#include "platform/render/FragmentCounter.h"

#include <cstring>

namespace platform {

namespace {

// Desktop GL's query targets, which the ES headers do not name: the fragment shader's
// invocations (ARB_pipeline_statistics_query) and the samples that pass the tests.
constexpr GLenum kFragmentShaderInvocations = 0x82F4;
constexpr GLenum kSamplesPassed = 0x8914;
constexpr GLenum kTargets[2] = {kFragmentShaderInvocations, kSamplesPassed};

bool HasExtension(const char* name) {
  GLint count = 0;
  gl::GetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const auto* e = reinterpret_cast<const char*>(gl::GetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (e && std::strcmp(e, name) == 0) return true;
  }
  return false;
}

std::uint64_t Result(GLuint query) {
  GLuint n = 0;
  gl::GetQueryObjectuiv(query, GL_QUERY_RESULT, &n);
  return n;
}

}  // namespace

FragmentCounter::FragmentCounter() {
  // Loaded() comes first because HasExtension already calls through the GL pointers.
  if (gl::Loaded() && HasExtension("GL_ARB_pipeline_statistics_query")) gl::GenQueries(2, queries_.data());
}

FragmentCounter::~FragmentCounter() {
  if (available()) gl::DeleteQueries(2, queries_.data());
}

void FragmentCounter::Begin() {
  // GL refuses a second query on an active target, so a repeated Begin leaves the first count
  // running.
  if (!available() || counting_) return;
  for (int i = 0; i < 2; ++i) gl::BeginQuery(kTargets[i], queries_[i]);
  counting_ = true;
}

FragmentCount FragmentCounter::End() {
  if (!counting_) return {};
  // Both queries end before either is read, since GL gives no result for an active one.
  for (GLenum target : kTargets) gl::EndQuery(target);
  counting_ = false;
  return {Result(queries_[0]), Result(queries_[1])};
}

}  // namespace platform
