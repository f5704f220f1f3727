#pragma once
// What the server world knows about its staff beyond each ship's synchronised role: the
// operator's default admins ("default_admin_ids.txt", read once), the staff list
// ("staff_list.txt", "id|name|role" lines, kept in memory and read again only when the file's
// time or size changed), the staff ships online (the online count goes to them alone), the
// connections being dropped after a kick or ban (their commands are refused meanwhile), and
// the limit on refused staff commands written to the audit per connection.
//
// Owned by the server world (a service); main thread only.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tdw::engine {
class World;
}
namespace tdw::net {
class NetworkConnection;
}

namespace tdw {

class AdminSystem;

class StaffDirectory {
 public:
  static constexpr const char* DefaultAdminsFile = "default_admin_ids.txt";
  static constexpr const char* StaffListFile = "staff_list.txt";
  // Refused staff commands written per connection and minute; the rest of that minute is
  // summed up in one entry.
  static constexpr int DeniedEntriesPerMinute = 10;
  static constexpr double DeniedWindowSeconds = 60;

  struct Entry {
    int accountId = 0;
    std::string name;
    int role = 0;
    bool operator==(const Entry&) const = default;
  };

  // The world's directory (made on first use).
  static StaffDirectory& For(engine::World& world);

  // --- default admins ---
  // Lines trimmed; only integers above 0 count.
  static std::vector<int> ParseDefaultAdminIds(std::string_view text);
  bool IsListedDefaultAdmin(engine::World& world, int accountId);

  // --- staff list ---
  // Lines with fewer than three fields, or a first or third field that is not an integer, are
  // skipped; the role is taken as read.
  static std::vector<Entry> ParseStaffList(std::string_view text);
  static std::string CleanName(std::string_view name);
  // The list in file order; empty when the file is missing or unreadable (logged).
  const std::vector<Entry>& StaffList(engine::World& world);
  // Whether some line lists the account with a role above 0, or of exactly 2 (`adminOnly`).
  bool Lists(engine::World& world, int accountId, bool adminOnly);
  // Writes, replaces (keeping a stored name when `name` is blank) or, for role 0, removes the
  // account's line; the file is replaced atomically. False, logged, when it could not be written.
  bool Upsert(engine::World& world, int accountId, std::string_view name, int role);

  // --- staff online ---
  void SetStaffOnline(AdminSystem* admin, bool staff);
  const std::unordered_set<AdminSystem*>& StaffOnline() const { return staffOnline_; }

  // --- connections being dropped ---
  // The connection is closed after the delay (on the world's clock) when it is still there; its
  // commands are refused from now on.
  void DisconnectAfterDelay(engine::World& world, net::NetworkConnection* conn, double seconds);
  bool IsLeaving(int connectionId) const { return leaving_.contains(connectionId); }

  // --- refused staff commands ---
  // True when this refusal is written in full; otherwise it is counted, and one summary entry
  // with the count is written when the connection's minute ends.
  bool AdmitDeniedEntry(engine::World& world, int connectionId, int accountId, std::string_view name);

 private:
  std::filesystem::path PathOf(engine::World& world, const char* file) const;

  bool defaultAdminsRead_ = false;
  std::vector<int> defaultAdmins_;

  std::vector<Entry> staffList_;
  // By account id: listed as staff (bit 1), as admin (bit 2).
  std::unordered_map<int, int> listedById_;
  bool listedFresh_ = false;
  bool staffListKnown_ = false;
  bool staffListExisted_ = false;
  int64_t staffListTime_ = 0;  // nanoseconds
  std::uintmax_t staffListSize_ = 0;

  std::unordered_set<AdminSystem*> staffOnline_;
  std::unordered_set<int> leaving_;

  struct DeniedWindow {
    double start = 0;
    int written = 0;
    int suppressed = 0;
  };
  std::unordered_map<int, DeniedWindow> denied_;
};

}  // namespace tdw
