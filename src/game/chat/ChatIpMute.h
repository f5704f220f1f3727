#pragma once
// Chat mutes laid on client addresses, so that a muted player's second account on the same
// address stays muted too. Each entry remembers until when the address is muted, which
// account's mute made it and which other accounts were since caught speaking from it.
//
// The table belongs to a world (its data folder and UTC clock): it is read from
// "chat_ip_mutes.txt" at the first use and written back, whole and crash-safe, at every
// change. Every operation holds the table's lock from loading to saving.
//
// File: UTF-8 with a byte-order mark (read with or without one), one line per running mute,
// tab-separated: address, end (Unix seconds), source account, reason, muter, alternates
// ("," separated, empty when none).
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tdw::engine {
class World;
}

namespace tdw {

class ChatIpMute {
 public:
  static constexpr std::string_view kFileName = "chat_ip_mutes.txt";

  struct Entry {
    std::string ip;
    int64_t until = 0;
    int32_t sourceAccount = 0;
    std::string reason;
    std::string by;
    std::vector<int32_t> alts;
  };

  // One world's table.
  class Table {
   public:
    void Mute(std::string_view ip, int64_t until, int32_t sourceAccount, std::string_view reason, std::string_view by);
    std::optional<Entry> IsMuted(std::string_view ip);
    void AddAlt(std::string_view ip, int32_t accountId);
    std::vector<int32_t> UnmuteBySource(int32_t accountId);

    std::filesystem::path filePath;
    engine::World* world = nullptr;  // its UTC clock tells what has ended

   private:
    int64_t Now() const;
    void LoadLocked();
    void SaveLocked();

    std::mutex gate_;
    bool loaded_ = false;
    std::map<std::string, Entry, std::less<>> entries_;
  };

  // The operations on the current world's table; without a current world they do nothing.
  // Nothing for an empty address or an end that is not in the future.
  static void Mute(std::string_view ip, int64_t until, int32_t sourceAccount, std::string_view reason,
                   std::string_view by);
  // The entry while the address is muted; an expired entry is removed and the file saved.
  static std::optional<Entry> IsMuted(std::string_view ip);
  // Another account caught on a muted address (never its source, never twice).
  static void AddAlt(std::string_view ip, int32_t accountId);
  // Lifts every address mute the account caused; returns their alternates.
  static std::vector<int32_t> UnmuteBySource(int32_t accountId);

  // Tab, line feed and carriage return become blanks.
  static std::string Clean(std::string_view s);
  static Table& For(engine::World& world);
};

}  // namespace tdw
