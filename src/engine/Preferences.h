#pragma once
// Preferences store of string, integer and float values kept in one file. Each world has
// its own (the server's, each client's). Writes stay in memory until Save(), which
// replaces the file atomically; the world saves on quit.
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

namespace tdw::engine {

class Preferences {
 public:
  Preferences() = default;
  explicit Preferences(std::filesystem::path file);

  // Binds the store to a file and loads it (an absent file is an empty store).
  void Open(std::filesystem::path file);
  const std::filesystem::path& File() const { return file_; }

  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the store if it changed. Returns false when the file could not be written.
  bool Save();
  bool Dirty() const;

 private:
  using Value = std::variant<int, float, std::string>;
  void Load();
  mutable std::mutex mu_;
  std::filesystem::path file_;
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
};

}  // namespace tdw::engine
