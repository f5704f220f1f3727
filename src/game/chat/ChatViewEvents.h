#pragma once
// What the chat's client calls tell the chat panel (ViewEvent), one event per panel operation
// with that call's arguments.
#include <cstdint>
#include <string>
#include <vector>

#include "game/common/ViewEvent.h"

namespace tdw {

// A routed line: the panel files and shows it.
struct ChatLineShown {
  std::string senderLabel;
  std::string message;
  int32_t channel = 0;
  int64_t messageId = 0;
  int64_t sentAtMs = 0;
};
// A system line (replies, staff broadcasts, the active codes).
struct ChatSystemLineShown {
  std::string text;
};
// A whisper received (`sent` false: the label of who whispered) or the confirmation of one sent
// (`sent` true: the receiver's name); the panel composes the line.
struct ChatWhisperShown {
  std::string labelOrName;
  std::string message;
  bool sent = false;
};
// Staff deleted lines of one channel from every client.
struct ChatLinesRemoved {
  int32_t channel = 0;
  std::vector<int64_t> messageIds;
};
// The local player was banned: the panel locks its input with this notice.
struct ChatBanLockShown {
  std::string message;
};

}  // namespace tdw
