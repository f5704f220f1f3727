#pragma once
// The application's version text, shown on the login screen ("v" + this).
namespace tdw {

inline constexpr const char* kApplicationVersion = "0.9.0";

}  // namespace tdw
