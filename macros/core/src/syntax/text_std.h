// `Text` beside `std::string`, for the tests and tools, which build messages
// and expectations as strings. The core itself never includes this header.
#pragma once

#include <string>
#include <string_view>

#include "syntax/text.h"

namespace fastmoor::syntax {

inline std::string operator+(const Text& a, std::string_view b) { return std::string(a.view()).append(b); }
inline std::string operator+(std::string_view a, const Text& b) { return std::string(a).append(b.view()); }
inline std::string operator+(const Text& a, char b) { return std::string(a.view()) + b; }
inline std::string& operator+=(std::string& a, const Text& b) { return a.append(b.data(), b.size()); }
inline bool operator==(const std::string& a, const Text& b) { return std::string_view(a) == b.view(); }
inline bool operator==(const Text& a, const std::string& b) { return a.view() == std::string_view(b); }
inline bool operator!=(const Text& a, const std::string& b) { return a.view() != std::string_view(b); }

}  // namespace fastmoor::syntax
