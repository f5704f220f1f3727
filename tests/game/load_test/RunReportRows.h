#pragma once
// The rows of a scenario run's report file, by key (the last row of a key wins), and the
// numbers a row's value names.
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/load_test/ReportWriter.h"
#include "support/PlayerWorld.h"

namespace tdw::test {

using ReportLineList = std::vector<std::pair<std::string, std::string>>;

// A report's lines in order as (key, value), the byte-order mark taken off; a line without a
// comma is a key with an empty value. None for a file that is not there.
inline ReportLineList ReportLines(const std::filesystem::path& file) {
  ReportLineList out;
  if (!std::filesystem::exists(file)) return out;
  std::string text = ReadText(file);
  if (text.rfind(ReportWriter::ByteOrderMark, 0) == 0) text.erase(0, ReportWriter::ByteOrderMark.size());
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);) {
    const size_t comma = line.find(',');
    out.emplace_back(line.substr(0, comma), comma == std::string::npos ? "" : line.substr(comma + 1));
  }
  return out;
}

struct RunReportRows {
  std::vector<std::string> keys;
  std::map<std::string, std::string> values;

  static RunReportRows Read(const std::filesystem::path& file) {
    RunReportRows out;
    std::stringstream s(ReadText(file));
    for (std::string line; std::getline(s, line);) {
      if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
      const size_t comma = line.find(',');
      if (comma == std::string::npos) continue;
      out.keys.push_back(line.substr(0, comma));
      out.values[line.substr(0, comma)] = line.substr(comma + 1);
    }
    return out;
  }
  std::string operator[](const std::string& key) const {
    auto it = values.find(key);
    return it == values.end() ? "<no row " + key + ">" : it->second;
  }
  bool done() const { return values.count("done") > 0 || values.count("error") > 0; }
  // The numbers of the first match of `pattern` in the row (its groups, in order).
  std::vector<double> Numbers(const std::string& key, const std::string& pattern) const {
    std::smatch m;
    const std::string v = (*this)[key];
    std::vector<double> out;
    if (!std::regex_search(v, m, std::regex(pattern))) return out;
    for (size_t i = 1; i < m.size(); ++i) out.push_back(std::stod(m[i].str()));
    return out;
  }
};

// Steps the world by `dt` until the run's report has its last row, for at most `maxSeconds`
// of the world's time; the rows then.
inline RunReportRows StepUntilReported(PlayerWorld& w, const std::filesystem::path& file, double maxSeconds,
                                       double dt = 0.05) {
  for (double t = 0; t < maxSeconds && !RunReportRows::Read(file).done(); t += 1) w.StepSeconds(1, dt);
  return RunReportRows::Read(file);
}

}  // namespace tdw::test
