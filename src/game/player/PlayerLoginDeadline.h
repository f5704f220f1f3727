#pragma once
// Server side: a connection whose login has not finished within the deadline after its
// ship was spawned is dropped. A ship whose login never finished belongs to no account, so
// the drop removes it at once, as for any drop before the login. The deadline is long
// enough for the website's token check (15 s); "-logindeadline SECONDS" sets it.
#include "engine/Component.h"
#include "engine/Routine.h"

namespace tdw {

class PlayerLoginDeadline : public engine::Component {
 public:
  float loginDeadlineSeconds = 30;

  // The deadline in force: the switch's value when it is a positive number, else the field.
  float DeadlineSeconds() const;

 protected:
  void Start() override;

 private:
  engine::Routine Watch(float seconds);
};

}  // namespace tdw
