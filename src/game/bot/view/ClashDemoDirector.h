#pragma once
// The clash event's film on a bot client. Its class also holds the sound recorder that the
// clash and island war films share (AudioCapture.h).
#include "engine/Component.h"

namespace tdw {

class ClashDemoDirector : public engine::Component {
 public:
  class AudioCapture;
};

}  // namespace tdw
