#pragma once
// The admin window's layout kit: one grid, one palette of four colours, placement, the styles
// of labels, buttons, fields and lists, and the builders of the controls the window makes in
// code. Positions are from the centre of the control's page, x right and y up, unless a row is
// the parent.
#include <functional>
#include <memory>
#include <string>

#include "render/Color.h"

namespace tdw::engine {
class GameObject;
}
namespace tdw::ui {
class Button;
class Dropdown;
class InputField;
class Text;
struct Font;
enum class TextAnchor;
}  // namespace tdw::ui

namespace tdw {

class AdminPanelUI;

namespace AdminLayout {

constexpr float GridLeft = -232;
constexpr float LabelW = 150;
constexpr float ColA = 2;
constexpr float ColB = 174;
constexpr float ColC = 346;
constexpr float FieldW = 160;
constexpr float FieldH = 30;
constexpr float ListLeft = -232;
constexpr float ListW = 691;
constexpr float Row(int r) { return 140.f - 40.f * static_cast<float>(r); }
// The menu tabs: 150 x 27, the g-th at y = 8 - 30 g.
constexpr float TabW = 150, TabH = 27;
constexpr float TabY(int g) { return 8.f - 30.f * static_cast<float>(g); }

constexpr render::Color LabelColor = render::Color::FromBytes(0xE8, 0xE6, 0xDE, 255);
constexpr render::Color TitleColor = render::Color::FromBytes(0xFF, 0xD6, 0x6E, 255);
constexpr render::Color MutedColor = render::Color::FromBytes(0xAA, 0xA4, 0x96, 255);
constexpr render::Color OnColor = render::Color::FromBytes(0x78, 0xDC, 0x6E, 255);
constexpr render::Color PlaceholderColor = render::Color::FromBytes(0x82, 0x7E, 0x74, 255);
constexpr render::Color SelectionColor = render::Color::FromBytes(0xFF, 0xD6, 0x6E, 90);
constexpr render::Color DropdownItemColor = render::Color::FromBytes(0x1C, 0x1C, 0x1C, 255);
constexpr render::Color RowHighlightColor{0.25f, 0.55f, 0.20f, 0.22f};
constexpr render::Color RowEvenColor{1, 1, 1, 0.05f};
constexpr render::Color RowOddColor{1, 1, 1, 0.02f};

// Both do nothing unless the object has a rectangle.
void Place(engine::GameObject* t, float cx, float y, float w, float h);
void PlaceLeft(engine::GameObject* t, float left, float y, float w, float h);

void StyleText(const AdminPanelUI& panel, ui::Text* text, float size, render::Color colour, ui::TextAnchor alignment);
void StyleButton(const AdminPanelUI& panel, ui::Button* button);
void StyleInput(const AdminPanelUI& panel, ui::InputField* field);
void StyleDropdown(const AdminPanelUI& panel, ui::Dropdown* list);
void SetButtonText(ui::Button* button, const std::string& text);
// A caption that keeps its key's text in the language shown.
void KeepButtonText(ui::Button* button, const char* key, const char* fallback);

// The first text of an object: itself or a child (a child is stretched over it).
ui::Text* FirstText(engine::GameObject* t, bool stretchChild);
void Label(const AdminPanelUI& panel, engine::GameObject* t, int row, const std::string& text);
// The same with its key's text, kept in the language shown.
void Label(const AdminPanelUI& panel, engine::GameObject* t, int row, const char* key, const char* fallback);
void Title(const AdminPanelUI& panel, engine::GameObject* t, float y);
void Hint(const AdminPanelUI& panel, engine::GameObject* page, const std::string& name, const std::string& text, float y);
void PageTitle(AdminPanelUI& panel, engine::GameObject* page, const std::string& text, bool withSelected);

ui::Text* MakeLabel(const AdminPanelUI& panel, engine::GameObject* parent, const std::string& name, const std::string& text,
                    float left, float y, float w, float size, render::Color colour, bool inRow);
ui::Button* MakeButton(const AdminPanelUI& panel, engine::GameObject* parent, const std::string& name,
                       const std::string& text, std::function<void()> onClick);
void RowButton(ui::Button* button, float cx);
// The list's content.
engine::GameObject* MakeList(engine::GameObject* parent, const std::string& name, float top, float height);
engine::GameObject* MakeRow(engine::GameObject* listContent, const std::string& name, float height, int index,
                            bool highlight);
engine::GameObject* MakePage(AdminPanelUI& panel, const std::string& name);

}  // namespace AdminLayout
}  // namespace tdw
