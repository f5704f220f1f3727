#pragma once
// The effect probe: in server mode it counts the server's outgoing messages into
// "fxprobe_server.csv"; on a bot it watches the effects this client shows. Its measuring is not
// in this build yet: InitServer and InitClient only remember where to report.
#include <filesystem>

#include "engine/Component.h"

namespace tdw {

class FxProbe : public engine::Component {
 public:
  void InitServer(const std::filesystem::path& reportFolder) { serverReportFolder = reportFolder; }
  // On a bot: its own report folder and number.
  void InitClient(const std::filesystem::path& reportFolder, int bot) {
    clientReportFolder = reportFolder;
    botIndex = bot;
  }
  std::filesystem::path serverReportFolder;
  std::filesystem::path clientReportFolder;
  int botIndex = 0;
};

}  // namespace tdw
