#pragma once
// What the session asks of a ship's harpoon: stopping it when the ship is left at sea by its
// player. The harpoon component implements it; a ship without one has nothing to stop.
namespace tdw {

class ShipHarpoon {
 public:
  virtual ~ShipHarpoon() = default;
  virtual void ServerStopHarpoon() = 0;
};

}  // namespace tdw
