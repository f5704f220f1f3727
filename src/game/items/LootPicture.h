#pragma once
// The picture of a chest or a glitter: the state picks the frame of its animation, the client's
// view draws it. The templates give the object a picture child whose view implements this.
#include <string>

namespace tdw {

class LootPicture {
 public:
  virtual ~LootPicture() = default;
  // Shows the picture at the resource path.
  virtual void ShowPicture(const std::string& path) = 0;
};

}  // namespace tdw
