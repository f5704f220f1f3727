#pragma once
// The finished look of the login screen, made at run time from the login scene's plain
// objects: a wooden backdrop with two framed art panels, the version bar and language list
// at the top left, the login bar at the top right, the restyled remembered-accounts card,
// the social row at the bottom centre, the registration form on its banner in the middle
// and the top-ten list at the lower left. The form and the list live here because they
// share the screen's builders, palette and font.
//
// SimpleLoginUI calls Apply once when it starts. The skin only moves and restyles the
// controller's objects; it never changes what they do. Every scene object may be missing:
// the steps that concern it are skipped. Client main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "render/Color.h"
#include "render/Rect.h"

namespace tdw::render {
class Sprite;
class Texture;
}  // namespace tdw::render
namespace tdw::ui {
class Button;
class Image;
class InputField;
class RawImage;
class RectTransform;
class Text;
class Toggle;
struct Font;
enum class TextAnchor;
}  // namespace tdw::ui

namespace tdw {

class SimpleLoginUI;
class TidewatchApiClient;

class LoginScreenSkin : public engine::Component {
 public:
  // --- layout constants (reference pixels of a 1920 x 1080 screen) ---
  static constexpr float ArtFraction = 0.45f;  // the line between the lower wood and the art
  static constexpr float BannerW = 370, BannerH = 800;
  static constexpr float RightMargin = 58;
  static constexpr float AccW = 236;
  static constexpr float HeaderH = 92;
  static constexpr float PanelMargin = 24;
  static constexpr double TopRefreshSeconds = 600;
  static constexpr int TopCount = 10;
  static constexpr float TopW = 520, TopRowH = 27, TopTitleH = 40;

  // --- palette ---
  static constexpr render::Color TextWhite = render::Color::FromBytes(240, 236, 226, 255);
  static constexpr render::Color TextMuted = render::Color::FromBytes(178, 172, 160, 255);
  // Under the small texts that lie over the art.
  static constexpr render::Color CardShade = render::Color::FromBytes(12, 10, 8, 215);
  static constexpr render::Color LabelGold = render::Color::FromBytes(224, 166, 66, 255);
  static constexpr render::Color LinkOrange = render::Color::FromBytes(222, 146, 44, 255);
  static constexpr render::Color ErrorColor = render::Color::FromBytes(255, 120, 100, 255);
  static constexpr render::Color OkColor = render::Color::FromBytes(140, 230, 120, 255);
  static constexpr render::Color GoldNum = render::Color::FromBytes(255, 204, 72, 255);
  static constexpr render::Color Silver{0.82f, 0.85f, 0.90f, 1};
  static constexpr render::Color Bronze{0.86f, 0.58f, 0.38f, 1};

  struct ArtSlot {
    engine::Handle<ui::RawImage> img;
    engine::Vec2 focus{0.5f, 0.5f};  // point of the picture (fractions) kept in view
    float zoom = 1;                  // 1 shows as much of the picture as fits
    engine::Vec2 last{0, 0};         // image size at the last fit
  };

  struct TopEntry {
    int32_t rank = 0;  // as sent; not shown
    std::string playerName;
    int64_t score = 0;  // experience points
  };
  struct TopResponse {
    std::vector<TopEntry> topExp;
  };
  struct TopRow {
    engine::Handle<engine::GameObject> row;
    engine::Handle<ui::Text> num, name, score;
  };

  // --- state ---
  engine::Handle<SimpleLoginUI> ui;
  engine::Handle<ui::RectTransform> canvas;  // the screen root
  std::shared_ptr<const ui::Font> font;
  std::vector<ArtSlot> artSlots;
  engine::Handle<ui::RawImage> woodImg, headerImg;
  engine::Vec2 lastWoodSize{0, 0}, lastHeaderSize{0, 0};
  engine::Handle<ui::Text> versionText, loginUserLbl, loginPassLbl, rememberLabelTmp, accTitle, forgotLabel;

  // registration form
  engine::Handle<ui::InputField> regUser, regPass, regPass2, regMail;
  engine::Handle<ui::Toggle> agreeToggle;
  engine::Handle<ui::Button> regButton;
  engine::Handle<ui::Text> regStatus;
  engine::Handle<ui::Text> regUserLbl, regPassLbl, regPass2Lbl, regMailLbl, agreeLabel, termsLabel, regButtonLabel;
  bool registering = false;
  std::string termsUrl;  // the website root + "/terms" unless Build finds the controller's site

  // top ten
  engine::Handle<ui::Text> topTitle, topEmpty;
  std::vector<TopRow> topRows;

  // --- operations ---
  // The skin on the controller's object, added and built when missing; none for a missing ui.
  static LoginScreenSkin* Apply(SimpleLoginUI* ui);
  void Build(SimpleLoginUI* login);
  // Re-texts every label of the screen (also on a language change).
  void RefreshLabels();
  static std::string L(std::string_view key, std::string_view fallback);

  // --- rules, free of scene state ---
  // The part of a picture of texSize shown in a panel of size: covers the panel without
  // distortion, cropped around focus, enlarged by zoom.
  static render::Rect ArtUv(engine::Vec2 size, engine::Vec2 texSize, engine::Vec2 focus, float zoom);
  // The social row's width for n buttons and the centre of button k of them.
  static float SocialRowWidth(int n);
  static float SocialButtonX(int k, int n);
  // "<site without trailing slashes>/terms".
  static std::string TermsUrlFor(std::string_view websiteUrl);

  // --- builders shared by the screen's parts ---
  ui::RectTransform* NewRect(const std::string& n, ui::RectTransform* parent);
  ui::Image* NewImage(const std::string& n, ui::RectTransform* parent, std::shared_ptr<render::Sprite> s);
  void Backing(ui::RectTransform* row);
  ui::Text* NewText(const std::string& n, ui::RectTransform* parent, float size, render::Color colour,
                    ui::TextAnchor alignment);
  static void Stretch(ui::RectTransform* r, float ix, float iy);
  static void Strip(ui::RectTransform* r, engine::Vec2 anchorMin, engine::Vec2 anchorMax, engine::Vec2 pivot,
                    engine::Vec2 offsetMin, engine::Vec2 offsetMax);
  static void Place(ui::RectTransform* r, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                    std::optional<engine::Vec2> pivot = std::nullopt, ui::RectTransform* parent = nullptr);
  static void PlaceTop(ui::RectTransform* r, float x, float y, float w, float h);
  ui::Text* TopRightText(const std::string& n, float x, float y, float w, float size, render::Color colour,
                         ui::TextAnchor alignment);
  static void Outline(ui::Text* t);
  void StyleField(ui::InputField* f);
  static void SetGreenColors(ui::Button* b);
  void StyleGreenButton(ui::Button* b, float size);
  ui::Text* StyleToggleText(ui::Toggle* t, float size);
  // A remembered-account row made like the template (rows are built from the scene's prefab).
  void StyleAccountRow(engine::GameObject* row);

  // --- registration form ---
  void OnRegisterClicked();
  void RegStatus(std::string_view msg, bool ok);
  static std::string RegisterErrorText(std::string_view code);
  ui::Text* FieldLabel(ui::RectTransform* parent, float y, float w);
  ui::InputField* MakeField(ui::RectTransform* parent, const std::string& name, float y, float w, bool password);

  // --- top ten ---
  // Shows up to ten rows; null hides them all.
  void ShowTopPlayers(const std::vector<TopEntry>* list);
  void RefreshTopPlayersLabels();
  void PreviewTopPlayers(const std::vector<std::string>& names, const std::vector<int64_t>& scores);
  static std::string FormatXp(int64_t v);
  // A "/api/leaderboard" body; none when it is unreadable or has no "topExp".
  static std::optional<TopResponse> ParseTopResponse(std::string_view body);
  // Entries with a name and a score of at least 1, highest first, at most ten.
  static std::vector<TopEntry> SelectTop(std::vector<TopEntry> entries);
  engine::Routine TopPlayersLoop();
  engine::Routine FetchTopPlayers();

  // The world's top-ten cache, shared by every login screen of the client world (it
  // outlives the scene): the list, and the real time of its last fill (-9999 before).
  struct TopCache {
    std::optional<std::vector<TopEntry>> list;
    double time = -9999;
  };
  static TopCache& Cache(engine::World& world);

 protected:
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void BuildBackdrop();
  void BuildArtPanel(const std::string& name, bool left, std::shared_ptr<render::Texture> tex, engine::Vec2 focus,
                     float zoom);
  void BuildTopLeftBar();
  void BuildLoginBar();
  void BuildRegistrationForm();
  void BuildAccountsCard();
  void BuildSocialRow();
  void BuildTopPlayers();
  void FitArt();
  static void TileWood(ui::RawImage* img, engine::Vec2& last);
  void FocusNext(ui::InputField* next);
  TidewatchApiClient* WebClient() const;
  void OnRegisterReply(bool ok, const std::string& message, const std::string& user);

  // Strips of a repeating sprite tiled along their length (the ropes).
  struct TiledStrip {
    engine::Handle<ui::RawImage> img;
    engine::Vec2 last{0, 0};
  };
  ui::RawImage* NewRope(const std::string& n, ui::RectTransform* parent);

  std::vector<TiledStrip> ropeStrips_;
  uint64_t languageSubscription_ = 0;
  bool accountsStyled_ = false;  // the card and its row template were found and restyled
};

}  // namespace tdw
