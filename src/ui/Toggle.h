#pragma once
// An on/off control; its graphic (the check mark) is shown while on. Toggles of a group
// are mutually exclusive; a group that does not allow switching off keeps one on.
#include <vector>

#include "ui/Selectable.h"
#include "ui/UiEvent.h"

namespace tdw::ui {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  engine::Handle<Graphic> graphic;
  UiEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  void SetGroup(ToggleGroup* group);
  ToggleGroup* group() const { return group_.Get(); }

  void OnPointerClick(PointerEventData& e) override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void ShowGraphic();
  bool isOn_ = false;
  engine::Handle<ToggleGroup> group_;
};

class ToggleGroup : public engine::Component {
 public:
  bool allowSwitchOff = false;
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool notify = true);
  // A toggle of the group turned on: the others go off.
  void NotifyToggleOn(Toggle* t, bool notify = true);

 private:
  friend class Toggle;
  std::vector<engine::Handle<Toggle>> toggles_;
};

}  // namespace tdw::ui
