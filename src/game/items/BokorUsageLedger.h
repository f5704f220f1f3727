#pragma once
// Who spent how many voodoo crates at the bokor: "bokor/bokor_usage.json" under the
// application data folder, one row per account, loaded on first use and rewritten whole
// through the background writer after each record. The administration console reads it as
// JSON with each account's share of all crates used.
//
// A file that does not read is copied aside ("bokor_usage.json.unreadable-<UTC time>") before
// the next write replaces it, so a record never destroys the rows it could not read.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tdw {

class BokorUsageLedger {
 public:
  static constexpr const char* kFolder = "bokor";
  static constexpr const char* kFileName = "bokor_usage.json";

  struct Row {
    int32_t acc = 0;
    std::string name;
    int64_t used = 0;
    int64_t lastUnix = 0;
  };

  // Ignores account ids below 1; an empty name keeps the stored one; `totalUsed` replaces
  // the row's total. Saves the file.
  static void Record(int accountId, std::string_view playerName, int64_t totalUsed);
  static int64_t UsedBy(int accountId);
  // {"total":N,"rows":[{"acc":..,"name":..,"used":..,"chance":..,"last":..}]}, rows with
  // uses only, most uses first.
  static std::string Json();
  // The rows in file order (then accounts added since); for the console and tests.
  static std::vector<Row> Rows();

  // used x 100 / total, at most three decimals, trailing zeros dropped; "0" for a total below 1.
  static std::string Chance(int64_t used, int64_t total);
  // The text of the ledger file for these rows.
  static std::string FileText(const std::vector<Row>& rows);
};

}  // namespace tdw
