#pragma once
// The grants staff queued for an account that was offline: one file per account,
// "admin_pending/<id>.txt" in the world's data folder, one grant a line
// "kind|id|amount|actor|unix", each ended by a line feed, written whole through the atomic
// file writer. A line with fewer than three fields or an amount that is not above 0 is no
// grant; fields after the fifth are ignored. Files are never deleted: an account whose
// grants were taken keeps an empty file.
//
// Holds no state of its own: the folder belongs to the current world. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tdw::engine {
class World;
}

namespace tdw::AdminPendingGrants {

struct Grant {
  std::string kind;
  std::string id;
  int64_t amount = 0;
  std::string actor;
  int64_t unix = 0;
  bool operator==(const Grant&) const = default;
};

std::string Dir();
std::string FileFor(int accountId);
// Creates the folder of the world's store (the staff module does at install).
void EnsureDir(engine::World& world);
// "" for a missing text; "|", line feeds and carriage returns removed, then trimmed.
std::string Clean(std::string_view text);
// The stored line of a grant, without its line feed.
std::string LineOf(const Grant& grant);
// The grants of a file's text, in order, unusable lines skipped.
std::vector<Grant> Parse(std::string_view text);

// Appends one grant stamped with the world's UTC time; false (logged) for an account id below
// 1, a blank kind or id, an amount below 1, or a failed read or write.
bool Add(int accountId, std::string_view kind, std::string_view id, int64_t amount, std::string_view actor);
// The account's grants; empty without a file. A failed read throws.
std::vector<Grant> Load(int accountId);
// Replaces the account's file by the list (an empty list leaves an empty file). A failed
// write throws; the file is then as it was.
void Save(int accountId, const std::vector<Grant>& grants);
// The account's grants; 0 when there is no file or it cannot be read.
int Count(int accountId);

}  // namespace tdw::AdminPendingGrants
