#pragma once
// Library pieces the browser build's older C++ library lacks, with one meaning everywhere.
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

namespace engine {

template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

// The whole text as a double, in the form std::from_chars reads: no leading space or '+', no
// hexadecimal; "inf" and "nan" are read (callers check for finite values).
inline bool parse_double(std::string_view text, double& out) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc{} && r.ptr == text.data() + text.size();
#else
  if (text.empty() || text.front() == '+' || text.front() == ' ' || text.front() == '\t') return false;
  if (text.find_first_of("xX \t\n") != std::string_view::npos) return false;
  const std::string s(text);
  char* end = nullptr;
  const double d = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return false;
  out = d;
  return true;
#endif
}

}  // namespace engine
