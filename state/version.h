// The program's version: the project version of CMakeLists.txt, which the
// build passes in as ARGONMD_VERSION.
#pragma once

#include <string_view>

inline constexpr std::string_view ProgramVersion = ARGONMD_VERSION;
