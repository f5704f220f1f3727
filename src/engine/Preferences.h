#pragma once
// Preferences store of string, integer and float values kept in one file. Each world has
// its own (the server's, each client's). Writes stay in memory until Save(), which
// replaces the file atomically; the world saves on quit.
//
// A shard rule may keep groups of keys in files of their own, in the folder "<file>.d"
// beside the main file: Save then rewrites only the files whose keys changed, so a store
// of many keys that change a group at a time saves at the cost of the group. Keys and
// values read the same whatever file holds them; opening reads the main file and every
// shard file.
#include <cstdint>
#include <filesystem>
#include <functional>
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
  // The shard of a key: "" keeps it in the main file; any other name (letters, digits, "_"
  // and "-") is the file "<name>.txt" in the shard folder.
  using ShardRule = std::function<std::string(std::string_view key)>;

  // Binds the store to a file and loads it (an absent file is an empty store).
  void Open(std::filesystem::path file);
  const std::filesystem::path& File() const { return file_; }
  std::filesystem::path ShardFolder() const;
  // Moves every key to the file its rule names (a moved key marks both files changed).
  void SetShardRule(ShardRule rule);

  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the files whose keys changed. Returns false when one could not be written.
  bool Save();
  bool Dirty() const;

 private:
  using Value = std::variant<int, float, std::string>;
  struct Shard {
    std::map<std::string, Value, std::less<>> values;
    bool dirty = false;
  };
  void Load();
  void LoadFile(const std::filesystem::path& path);
  std::string ShardOf(std::string_view key) const { return rule_ ? rule_(key) : std::string(); }
  Shard* Find(std::string_view key);
  const Shard* Find(std::string_view key) const;
  Shard& Slot(std::string_view key);
  std::filesystem::path PathOf(const std::string& shard) const;
  bool WriteShard(const std::string& name, Shard& shard);
  mutable std::mutex mu_;
  std::filesystem::path file_;
  ShardRule rule_;
  std::map<std::string, Shard, std::less<>> shards_;
  // A value was set or deleted since the files were last read or written.
  bool written_ = false;
};

}  // namespace tdw::engine
