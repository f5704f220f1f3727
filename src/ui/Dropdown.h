#pragma once
// A button showing the chosen option; a click opens a list of the options under it (on
// its own canvas above everything, with a screen-wide blocker that closes it). Choosing
// an item sets the value and closes the list.
#include <memory>
#include <string>
#include <vector>

#include "render/Sprite.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Selectable.h"
#include "ui/Text.h"
#include "ui/UiEvent.h"

namespace tdw::ui {

class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  struct OptionData {
    std::string text;
    std::shared_ptr<render::Sprite> image;
  };
  std::vector<OptionData> options;
  engine::Handle<Text> captionText;
  engine::Handle<Image> captionImage;
  UiEvent<int> onValueChanged;

  // The look of the opened list.
  float itemHeight = 28;
  int maxVisibleItems = 8;
  std::shared_ptr<render::Sprite> listSprite;
  render::Color listColor{0.08f, 0.08f, 0.09f, 0.96f};
  render::Color itemColor{0, 0, 0, 0};
  render::Color itemHighlightColor{1, 1, 1, 0.15f};
  render::Color itemTextColor{0.91f, 0.9f, 0.87f, 1};
  float itemFontSize = 14;
  std::shared_ptr<const Font> font;
  // A vertical scroll bar at the list's right edge while it holds more items than it
  // shows; none without a track sprite.
  std::shared_ptr<render::Sprite> scrollbarTrackSprite, scrollbarHandleSprite;
  float scrollbarWidth = 16;

  int value() const { return value_; }
  void SetValue(int v) { Set(v, true); }
  void SetValueWithoutNotify(int v) { Set(v, false); }
  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();
  void RefreshShownValue();

  void Show();
  void Hide();
  bool IsExpanded() const { return list_.Alive(); }
  // The opened list's object ("Dropdown List"), or null.
  engine::GameObject* listObject() const { return list_.Get(); }

  void OnPointerClick(PointerEventData& e) override;

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Set(int v, bool notify);
  int value_ = 0;
  engine::Handle<engine::GameObject> list_, blocker_;
};

}  // namespace tdw::ui
