#pragma once
// The guild tag label a client shows under a ship (a view); the guild component asks it to
// redraw when the ship's guild fields or any player's friend and enemy lists change.
namespace tdw {

class GuildTagLabel {
 public:
  virtual void Refresh() = 0;

 protected:
  ~GuildTagLabel() = default;
};

}  // namespace tdw
