#pragma once
// The effect probe's server half ("-loadtest -fxprobe"): counts every message the server
// queues for a peer, by type (client calls as "Rpc:" + the call's name), once per recipient
// with its bytes, and writes the running totals to "fxprobe_server.csv" every 5 s, so runs
// with and without "-legacyperf" can be set side by side. The bot's half watches what its
// client shows (FxProbeBot).
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "game/load_test/ReportWriter.h"

namespace tdw::net {
struct OutgoingMessage;
}

namespace tdw {

class FxProbe : public engine::Component {
 public:
  static constexpr std::string_view FileName = "fxprobe_server.csv";
  static constexpr std::string_view Header = "t_s,legacy,message,count,bytes";
  static constexpr float WriteEverySeconds = 5;

  struct Total {
    int64_t count = 0;
    int64_t bytes = 0;
  };

  void InitServer(const std::filesystem::path& folder);
  void OnOut(const net::OutgoingMessage& m);
  bool server() const { return server_; }
  // Totals per message name, and the names in the order they first appeared.
  const std::vector<std::string>& names() const { return order_; }
  Total TotalOf(std::string_view name) const;

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void WriteRows(double now);
  ReportWriter w_;
  bool server_ = false;
  double t0_ = 0;
  double nextWrite_ = 0;
  int token_ = 0;
  std::map<std::string, Total, std::less<>> totals_;
  std::vector<std::string> order_;
};

}  // namespace tdw
