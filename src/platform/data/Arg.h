#pragma once
// The one optional argument of a bindable operation.
#include <string>
#include <variant>

#include "platform/scene/Ref.h"

namespace platform {

class GameObject;

enum class ArgKind { None, Int, Float, Bool, String, Object };

using Arg = std::variant<std::monostate, int, float, bool, std::string, Ref<GameObject>>;

const char* ArgKindName(ArgKind kind);
ArgKind KindOf(const Arg& arg);
// Whether a value of kind `have` can be passed where `want` is expected (ints widen to floats).
bool ArgFits(ArgKind want, ArgKind have);

template <class T>
T ArgAs(const Arg& a);
template <>
int ArgAs<int>(const Arg& a);
template <>
float ArgAs<float>(const Arg& a);
template <>
bool ArgAs<bool>(const Arg& a);
template <>
std::string ArgAs<std::string>(const Arg& a);
template <>
Ref<GameObject> ArgAs<Ref<GameObject>>(const Arg& a);

}  // namespace platform
