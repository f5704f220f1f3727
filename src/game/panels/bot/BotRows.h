#pragma once
// The rows the bot's interface tests write into its event log: values as invariant text
// (the harness's report values: "True"/"False", a point as decimal separator, none as the
// empty text) with every comma turned into a semicolon, so a row never gains a column; the
// language test also turns line feeds into blanks.
#include <string>
#include <string_view>

#include "game/load_test/ReportWriter.h"

namespace tdw::BotRows {

std::string ValueText(const ReportValue& value, bool lineFeedsToBlanks = false);

// A test's two-column row writer: prefix + key, a comma, the value.
class Writer {
 public:
  Writer(ReportWriter& out, std::string_view prefix, bool lineFeedsToBlanks = false)
      : out_(out), prefix_(prefix), lineFeeds_(lineFeedsToBlanks) {}
  void operator()(std::string_view key, const ReportValue& value) const;

 private:
  ReportWriter& out_;
  std::string prefix_;
  bool lineFeeds_;
};

}  // namespace tdw::BotRows
