#pragma once
// The effect probe: in server mode it counts the server's outgoing messages into
// "fxprobe_server.csv". Its measuring is not in this build yet: InitServer only remembers the
// report folder.
#include <filesystem>

#include "engine/Component.h"

namespace tdw {

class FxProbe : public engine::Component {
 public:
  void InitServer(const std::filesystem::path& reportFolder) { serverReportFolder = reportFolder; }
  std::filesystem::path serverReportFolder;
};

}  // namespace tdw
