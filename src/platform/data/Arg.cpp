/*
 * Maps the variant Arg to its kind, decides which kinds may stand in for one another, and converts
 * a held value to the type an operation wants. ArgAs does not report a mismatch but returns zero,
 * false or an empty value, which is why CallOperation tests ArgFits first.
 */
#include "platform/data/Arg.h"

#include "platform/scene/GameObject.h"

namespace platform {

const char* ArgKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "nothing";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::Bool: return "bool";
    case ArgKind::String: return "string";
    case ArgKind::Object: return "object";
  }
  return "nothing";
}

ArgKind KindOf(const Arg& arg) {
  switch (arg.index()) {
    // The numbers are positions in the Arg variant, so reordering its alternatives means changing
    // them here.
    case 1: return ArgKind::Int;
    case 2: return ArgKind::Float;
    case 3: return ArgKind::Bool;
    case 4: return ArgKind::String;
    case 5: return ArgKind::Object;
    default: return ArgKind::None;
  }
}

bool ArgFits(ArgKind want, ArgKind have) {
  return want == have || (want == ArgKind::Float && have == ArgKind::Int) ||
         (want == ArgKind::Int && have == ArgKind::Float);
}

template <>
int ArgAs<int>(const Arg& a) {
  if (auto* i = std::get_if<int>(&a)) return *i;
  // The fraction is dropped toward zero: 2.9 gives 2 and -2.9 gives -2.
  if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
  if (auto* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
  return 0;
}

template <>
float ArgAs<float>(const Arg& a) {
  if (auto* f = std::get_if<float>(&a)) return *f;
  if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
  return 0.0f;
}

template <>
bool ArgAs<bool>(const Arg& a) {
  if (auto* b = std::get_if<bool>(&a)) return *b;
  if (auto* i = std::get_if<int>(&a)) return *i != 0;
  return false;
}

template <>
std::string ArgAs<std::string>(const Arg& a) {
  if (auto* s = std::get_if<std::string>(&a)) return *s;
  return {};
}

template <>
Ref<GameObject> ArgAs<Ref<GameObject>>(const Arg& a) {
  if (auto* r = std::get_if<Ref<GameObject>>(&a)) return *r;
  return {};
}

}  // namespace platform
