#pragma once
// Thin helpers on nlohmann-json that never throw: reading outside input must not bring a
// loop down, and a missing or mistyped member falls back to a default.
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

namespace tdw::util {

using Json = nlohmann::json;

// Parses JSON text; nullopt for malformed text (trailing garbage included).
inline std::optional<Json> ParseJson(std::string_view text) {
  Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}
// The same, with the reader's account of what is wrong (line, column, what it expected) in
// `error` for a report that lets the author find the fault.
std::optional<Json> ParseJson(std::string_view text, std::string& error);

// Compact text; invalid UTF-8 inside strings is replaced instead of throwing.
inline std::string DumpJson(const Json& j, int indent = -1) {
  return j.dump(indent, ' ', false, Json::error_handler_t::replace);
}

// The member `key` of an object, or nullptr (also for a value that is not an object).
inline const Json* FindMember(const Json& j, std::string_view key) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

// The value as T when it has that type: booleans only from true/false, integers from whole
// numbers within T's range, floating values from any number, strings from strings.
template <class T>
std::optional<T> AsOptional(const Json& v) {
  if constexpr (std::is_same_v<T, bool>) {
    if (v.is_boolean()) return v.get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    if (v.is_number_unsigned()) {
      auto u = v.get<uint64_t>();
      if (u <= static_cast<uint64_t>(std::numeric_limits<T>::max())) return static_cast<T>(u);
    } else if (v.is_number_integer()) {
      auto s = v.get<int64_t>();
      if constexpr (std::is_unsigned_v<T>) {
        if (s >= 0 && static_cast<uint64_t>(s) <= std::numeric_limits<T>::max()) return static_cast<T>(s);
      } else {
        if (s >= std::numeric_limits<T>::min() && s <= std::numeric_limits<T>::max()) return static_cast<T>(s);
      }
    } else if (v.is_number_float()) {
      double d = v.get<double>();
      // Whole numbers written as 5.0 still count; the range check is done in double, where
      // both limits of every integer type up to 64 bits are representable or exceeded.
      if (std::isfinite(d) && d == std::trunc(d) && d >= static_cast<double>(std::numeric_limits<T>::min()) &&
          d < static_cast<double>(std::numeric_limits<T>::max()) + 1.0)
        return static_cast<T>(d);
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    if (v.is_number()) return v.get<T>();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (v.is_string()) return v.get<std::string>();
  } else {
    try {
      return v.get<T>();
    } catch (const Json::exception&) {
    }
  }
  return std::nullopt;
}

// Member `key` as T, or `fallback` when missing or of another type.
template <class T>
T GetOr(const Json& j, std::string_view key, T fallback) {
  const Json* v = FindMember(j, key);
  if (!v) return fallback;
  auto r = AsOptional<T>(*v);
  return r ? std::move(*r) : std::move(fallback);
}
inline std::string GetOr(const Json& j, std::string_view key, const char* fallback) {
  return GetOr<std::string>(j, key, std::string(fallback));
}

// ---- reading stored or outside JSON, with reports ----------------------------------------

// Where the members being read come from, for the report of a mistyped one: the file (or
// the answer) and the object's place in it, empty for the root ("12", "maps[3]").
struct JsonSource {
  std::string_view file;
  std::string_view object;
};

// How a value of type T is described in a report ("tam sayı", "metin", ...).
template <class T>
constexpr std::string_view JsonTypeDescription() {
  if constexpr (std::is_same_v<T, bool>) return "true/false";
  else if constexpr (std::is_integral_v<T>) return "tam sayı";
  else if constexpr (std::is_floating_point_v<T>) return "sayı";
  else if constexpr (std::is_same_v<T, std::string>) return "metin";
  else return "uygun bir değer";
}

// "<file>: <object>.<key>: <expected> olmalı, <value> yazılmış; varsayılan değer kullanıldı",
// the value shown cut short.
std::string MistypedMemberText(const JsonSource& source, std::string_view key, std::string_view expected,
                               const Json& found);

// Member `key` of `obj` as T (the rules of AsOptional), or `fallback`. A missing member is
// normal (an older file lacks a newer field) and falls back silently. A member that is there
// with another type (a hand-edited or damaged file, an answer of another version) falls back
// too, and `report` gets one line naming the file and the key for the caller to log: the
// fault is seen, the rest of the record is kept, nothing is thrown.
template <class T, class Report>
T ReadOr(const Json& obj, std::string_view key, T fallback, const JsonSource& source, Report&& report) {
  const Json* v = FindMember(obj, key);
  if (!v) return fallback;
  if (auto r = AsOptional<T>(*v)) return std::move(*r);
  report(MistypedMemberText(source, key, JsonTypeDescription<T>(), *v));
  return fallback;
}
template <class Report>
std::string ReadOr(const Json& obj, std::string_view key, const char* fallback, const JsonSource& source,
                   Report&& report) {
  return ReadOr<std::string>(obj, key, std::string(fallback), source, std::forward<Report>(report));
}

}  // namespace tdw::util
