/*
 * Builds and runs the invite window entirely from code. World events create the component, which
 * clones a top-bar button, builds a hidden window and keeps handles to the parts that change.
 * Redrawing goes one way: events only set a dirty flag in the per-world state, Update sees it
 * while the window is open, and Refresh rewrites the text, rows and strips from the local player's
 * invite component and the invite database. Clicks go the other way, as commands on that component
 * or as text for the clipboard and browser. The font must be found before the first label is made,
 * and the root must be set before Refresh does anything.
 */
#include "game/panels/invite/InvitePanelUI.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/common/ViewEvent.h"
#include "game/data/LocalizationManager.h"
#include "game/invite/InviteText.h"
#include "game/invite/PlayerInviteOnline.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "game/panels/common/LayoutHelpers.h"
#include "game/panels/common/TooltipUI.h"
#include "game/panels/common/UiCopy.h"
#include "game/panels/common/CodeBuiltUi.h"
#include "game/panels/hud/TopBarLayout.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/login_bonus/LoginBonusPanelUI.h"
#include "game/shell/AudioManager.h"
#include "game/shell/InputBlocker.h"
#include "game/shell/LocalizedText.h"
#include "game/shell/SystemBrowser.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/LayoutElement.h"
#include "ui/LayoutGroup.h"
#include "ui/Mask.h"
#include "ui/RectTransform.h"
#include "ui/RichText.h"
#include "ui/ScrollRect.h"
#include "ui/Shadow.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/Text.h"

namespace tdw {
namespace {

using engine::GameObject;
using engine::Vec2;
using render::Color;

using CodeBuiltUi::Paint;
constexpr Color kSmallButton{0.1f, 0.07f, 0.04f, 1};
// Both defaults are a bare scheme and host without a trailing slash, because the link builders
// append a path that starts with one.
constexpr const char* kDefaultMessagingHost = "https://wa.me";
constexpr const char* kDefaultSocialHost = "https://www.facebook.com";

std::string L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

template <typename... A>
std::string F(std::string_view key, std::string_view fallback, const A&... args) {
  return util::Format(L(key, fallback), args...);
}

// Picks the host in three steps: the world's option if given, the fallback if that option is blank
// after trimming, then every trailing slash is dropped. An option ending in "//" therefore still
// gives links with a single slash before the path.
std::string Host(engine::World& world, std::string_view option, std::string_view fallback) {
  std::string host = util::Trim(world.args().Value(option).value_or(std::string(fallback)));
  if (host.empty()) host = fallback;
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host;
}

// Falls back to level 5 when the database can't be loaded, so the time-left line always has a
// number to show.
int RequiredLevel() {
  const InviteDatabase* db = InviteDatabase::Load();
  return db ? db->requiredLevel : 5;
}

// Kept as a world service, so the subscriptions belong to the world and not to a window, which may
// not exist yet when the first event arrives.
struct InviteWindowListeners {
  ViewSubscription started, dirty, status;
};

}  // namespace

// ---- per-world state and pure parts ----

InvitePanelUI::Shared& InvitePanelUI::State(engine::World& world) { return world.Service<Shared>(); }

// Five tiers or fewer use the fixed 56 pitch, giving rows 50 high with a 30 high button. From six
// on, the rows share 250 units: 6 tiers give a pitch of about 41.7, a height of 37.7 and a button
// of 27.7; 8 tiers give 31.25, 27.25 and 17.25. More than 8 are cut to 8.
InvitePanelUI::RowLayout InvitePanelUI::Rows(int n) {
  RowLayout r;
  r.rows = std::clamp(n, 0, MaxRows);
  // The test on n also keeps the division away from zero: zero or negative counts clamp to 0 rows
  // but take the fixed pitch.
  r.pitch = n < 6 ? 56.0f : 250.0f / static_cast<float>(r.rows);
  r.height = std::min(r.pitch - 4, 50.0f);
  r.button = std::min(r.height - 10, 30.0f);
  return r;
}

// The goal is raised to at least 1 before dividing, so a goal of 0 can't divide by zero. 3 of 10
// gives 0.3, and 12 of 10 is held at 1.
float InvitePanelUI::Fill(int counted, int goal) {
  return std::clamp(static_cast<float>(counted) / static_cast<float>(std::max(goal, 1)), 0.0f, 1.0f);
}

std::string InvitePanelUI::SharedAddress(std::string_view shareUrl, std::optional<std::string_view> code) {
  std::string out(shareUrl);
  // An address that already has a query gets "&ref=", one without gets "?ref=". Without a code the
  // address is returned unchanged.
  if (code) out += std::string(out.find('?') != std::string::npos ? "&" : "?") + "ref=" + std::string(*code);
  return out;
}

std::string InvitePanelUI::UriEscape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The bytes must be read as unsigned: a UTF-8 byte above 127 would otherwise be negative, and
  // its shifted value would index outside kHex. The letter "ş" is the bytes C5 9F and becomes
  // "%C5%9F"; a space becomes "%20".
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string InvitePanelUI::MessagingHost(engine::World& world) { return Host(world, "-inviteMessagingHost", kDefaultMessagingHost); }
std::string InvitePanelUI::SocialHost(engine::World& world) { return Host(world, "-inviteSocialHost", kDefaultSocialHost); }

// The whole message travels inside the link, so it is escaped as one query value; an unescaped "&"
// or "#" in it would end the text early.
std::string InvitePanelUI::MessagingLink(engine::World& world, std::string_view text) {
  return MessagingHost(world) + "/?text=" + UriEscape(text);
}

// The shared address has a query of its own, so it is escaped to stay one value of the outer link:
// "?ref=AB" turns into "%3Fref%3DAB".
std::string InvitePanelUI::SocialLink(engine::World& world, std::string_view address) {
  return SocialHost(world) + "/sharer/sharer.php?u=" + UriEscape(address);
}

std::string InvitePanelUI::RewardText(const InviteDatabase::Reward* reward) { return InviteRewardText(reward); }
std::string InvitePanelUI::Num(int64_t n) { return InviteNum(n); }

// ---- creation ----

void InvitePanelUI::InstallClientScene(engine::World& world) {
  auto& l = world.Service<InviteWindowListeners>();
  // Makes a repeated install harmless. Checking one subscription is enough because all three are
  // made together, and without the check each event would be handled twice.
  if (l.started.Active()) return;
  l.started = ViewEvent<InviteLocalPlayerStarted>::Subscribe(world, [](const InviteLocalPlayerStarted&) { EnsureCreated(); });
  l.dirty = ViewEvent<InviteWindowDirty>::Subscribe(world, [](const InviteWindowDirty&) { MarkDirty(); });
  l.status = ViewEvent<InviteStatusShown>::Subscribe(world, [](const InviteStatusShown& e) { ShowStatus(e.text, e.good); });
}

// Safe to call on every start event: it does nothing without a current world, when a window is
// already registered, or when the database, the top panel or its canvas is missing. A later event
// can then try again.
void InvitePanelUI::EnsureCreated() {
  engine::World* w = engine::World::Current();
  if (!w || w->GetSingleton<InvitePanelUI>() || !InviteDatabase::Load(*w)) return;
  TopPanelUI* top = TopPanelUI::Find(*w);
  if (!top) return;
  GameObject* canvas = ui::OutermostCanvasObject(top->Owner());
  if (!canvas) return;
  GameObject* go = ui::CreateUiObject(*w, "InvitePanelUI", canvas);
  ui::RectTransform::Of(go)->Stretch();
  go->AddComponent<InvitePanelUI>();
}

// Registers the singleton that EnsureCreated and ShowStatus look up, and notes the start time from
// which AutoOpen measures all its delays. Unscaled time keeps those delays independent of the
// game's time scale.
void InvitePanelUI::Awake() {
  world().SetSingleton<InvitePanelUI>(this);
  spawnTime = world().time().unscaledTime;
  Build();
}

void InvitePanelUI::OnDestroy() {
  world().ClearSingleton<InvitePanelUI>(this);
  // If the window dies while the code field has focus, Update can no longer report the loss of
  // focus, so the typing block is lifted here.
  if (typing) InputBlocker::SetTypingIn(world(), false);
  // The top-bar button sits in the top panel's button bar and not under this object, so it has to
  // be destroyed separately. Its click listener holds this pointer and must not outlive the
  // component.
  if (GameObject* b = openButton.Get()) world().Destroy(b);
}

// Only sets a flag, so several changes before the next Update cost one redraw. The flag lives in
// the world's state and can be set when there is no window; a closed window leaves it set until
// Toggle opens it and calls Refresh.
void InvitePanelUI::MarkDirty() {
  if (engine::World* w = engine::World::Current()) State(*w).dirty = true;
}

// A new message replaces the current one and restarts its 8 seconds; Update clears it afterwards.
// Without a window the message is dropped.
void InvitePanelUI::ShowStatus(std::string_view message, bool good) {
  InvitePanelUI* p = Instance();
  ui::Text* t = p ? p->status.Get() : nullptr;
  if (!t) return;
  t->text = std::string(message);
  t->color = good ? Green : Bad;
  p->statusUntil = p->world().time().unscaledTime + StatusSeconds;
}

// Returns null without a current world, before the local player exists, or when that player has no
// invite component, so callers check the result each time instead of keeping it.
PlayerInviteOnline* InvitePanelUI::Local() {
  engine::World* w = engine::World::Current();
  net::NetworkIdentity* id = w ? net::NetworkClient::For(*w).localPlayer() : nullptr;
  return id ? id->Owner()->GetComponent<PlayerInviteOnline>() : nullptr;
}

// A negative align puts the text at the left, any other value centres it. The label takes the font
// member as it is at that moment, which is why Build looks the font up first.
ui::Text* InvitePanelUI::Label(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, float fontSize, Color color,
                               int align, bool bold) {
  return CodeBuiltUi::Label(parent, name, pos, size, font, fontSize, color,
                            align < 0 ? ui::TextAnchor::MiddleLeft : ui::TextAnchor::MiddleCenter, bold);
}

// Hands the caption back through the label handle so that Refresh can set its text later. Buttons
// at least 30 high get a 15 point caption and lower ones 13, so the claim buttons shrink their
// text once there are six tiers or more.
ui::Button* InvitePanelUI::SmallButton(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, Color color,
                                       engine::Handle<ui::Text>& label) {
  GameObject* go = CodeBuiltUi::CentredRect(parent, name, pos, size);
  auto* b = go->AddComponent<ui::Button>();
  b->targetGraphic = Paint(go, color, true);
  b->colors.highlightedColor = {1.3f, 1.2f, 1.0f, 1.0f};
  b->colors.disabledColor = {0.55f, 0.55f, 0.55f, 0.8f};
  label = Label(go, "Label", {0, 0}, size, size.y >= 30 ? 15.0f : 13.0f, Cream, 0);
  return b;
}

void InvitePanelUI::BuildButton() {
  TopPanelUI* top = TopPanelUI::Find(world());
  ui::Button* trophy = top ? top->trophyButton.Get() : nullptr;
  if (!trophy) return;
  // The button is a copy of the trophy button, so it takes over that button's look and size.
  // Without a trophy button the window still works but has no button of its own.
  GameObject* button = UiCopy::Copy(trophy->Owner(), top->ButtonBar(), "InviteButton");
  if (!button) return;
  auto* from = ui::RectTransform::Of(trophy->Owner());
  if (auto* to = ui::RectTransform::Of(button); from && to)
    to->anchoredPosition = {from->anchoredPosition.x - 4 * (from->sizeDelta.x + 14.8f), from->anchoredPosition.y};
  if (auto* b = button->GetComponent<ui::Button>()) {
    // Listeners that came along with the copy are cleared first, so that a click runs only Toggle.
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([this] { Toggle(); });
  }
  TopBarLayout::Ensure(top);
  std::shared_ptr<render::Sprite> icon;
  // A picture in the resources wins over the icon named in the database. If neither is there, the
  // icon pointer stays null and is passed on like that.
  if (engine::Resources::Exists(world(), "TopBarIcons/InviteButton.png"))
    icon = render::PixelSprite::LoadPicture("TopBarIcons/InviteButton.png");
  else if (const InviteDatabase* db = InviteDatabase::Load(); db && !db->buttonIcon.empty())
    icon = render::PixelSprite::LoadPicture(db->buttonIcon);
  TopBarLayout::SetButtonIcon(button, icon);
  for (auto* loc : button->GetComponentsInChildren<LocalizedText>(true)) world().Destroy(loc);
  auto* tip = button->GetComponent<ItemTooltipTrigger>();
  // Reuses a tooltip trigger that came with the copy, so the button doesn't end up with two.
  if (!tip) tip = button->AddComponent<ItemTooltipTrigger>();
  tip->SetContent(L("INVITE_TITLE", "Arkadaşını Davet Et"), L("INVITE_BUTTON_TIP", "Arkadaşlarını davet et, ödüller kazan."));
  openButton = button;
}

// Creates everything once, with the captions mostly left blank for Refresh to fill. The
// component's own object stays active and only the window below it is hidden, so Update and
// AutoOpen keep running while the window is closed.
void InvitePanelUI::Build() {
  if (TopPanelUI* top = TopPanelUI::Find(world()))
    if (auto* t = top->Owner()->GetComponentInChildren<ui::Text>(true)) font = t->font;
  BuildButton();
  const InviteDatabase* db = InviteDatabase::Load();

  GameObject* window = CodeBuiltUi::CentredRect(Owner(), "InviteWindow", {0, 0}, {W, H});
  CodeBuiltUi::Paint(window, Wood, true);
  window->AddComponent<DraggablePanelLite>();
  root = window;

  GameObject* header = CodeBuiltUi::CentredRect(window, "Header", {0, 298}, {814, 40});
  Paint(header, {0.04f, 0.03f, 0.02f, 0.95f}, false)->raycastTarget = false;
  title = Label(header, "Title", {-180, 0}, {420, 36}, 22, Gold, -1, true);
  {
    GameObject* go = CodeBuiltUi::CentredRect(window, "Close", {386, 298}, {30, 30});
    auto* b = go->AddComponent<ui::Button>();
    b->targetGraphic = Paint(go, {0.45f, 0.08f, 0.05f, 1}, true);
    b->onClick.AddListener([this] { Close(); });
    Label(go, "X", {0, 0}, {30, 30}, 18, Cream, 0)->text = "X";
  }

  GameObject* box = CodeBuiltUi::CentredRect(window, "CodeBox", {0, 215}, {780, 110});
  CodeBuiltUi::Paint(box, DarkPanel, true);
  codeLabel = Label(box, "CodeLabel", {-200, 36}, {340, 22}, 14, Cream, 0);
  auto* codeText = Label(box, "Code", {-200, 2}, {340, 48}, 40, Gold, 0, true);
  codeText->characterSpacing = 8;
  code = codeText;
  SmallButton(box, "Copy", {115, 4}, {100, 34}, kSmallButton, copyLabel)->onClick.AddListener([this] { OnCopy(); });
  SmallButton(box, "WhatsApp", {225, 4}, {110, 34}, {0.07f, 0.36f, 0.18f, 1}, whatsAppLabel)->onClick.AddListener([this] {
    OnWhatsApp();
  });
  SmallButton(box, "Facebook", {335, 4}, {100, 34}, {0.12f, 0.22f, 0.5f, 1}, facebookLabel)->onClick.AddListener([this] {
    OnFacebook();
  });
  hint = Label(box, "Hint", {0, -40}, {760, 22}, 13, Cream, 0);

  progress = Label(window, "Progress", {0, 140}, {760, 24}, 17, Cream, 0);
  GameObject* bar = CodeBuiltUi::CentredRect(window, "Bar", {0, 116}, {BarW, 14});
  Paint(bar, {0, 0, 0, 0.7f}, true)->raycastTarget = false;
  {
    GameObject* f = ui::CreateUiObject(world(), "Fill", bar);
    auto* rt = ui::RectTransform::Of(f);
    // The fill starts with no width; Refresh sets it to the reached fraction of BarW, so 3 of 10
    // friends give 228 of 760.
    rt->Place({0, 0.5f}, {0, 0}, {0, 14});
    rt->pivot = {0, 0.5f};  // grows from the bar's left edge
    auto* img = Paint(f, {0.85f, 0.65f, 0.2f, 1}, false);
    img->raycastTarget = false;
    fill = img;
  }

  tiersTitle = Label(window, "TiersTitle", {-200, 86}, {380, 24}, 16, Gold, -1);
  const int tierCount = db ? db->TierCount() : 0;
  // The number of rows is fixed here from the database. Refresh hides rows whose tier is gone but
  // doesn't add any.
  const RowLayout rows = Rows(tierCount);
  for (int i = 0; i < rows.rows; ++i) {
    TierRow row;
    const float h = rows.height;
    GameObject* r = CodeBuiltUi::CentredRect(window, "Tier" + std::to_string(i), {-200, 50 - rows.pitch * static_cast<float>(i)}, {380, h});
    row.bg = CodeBuiltUi::Paint(r, RowColor, true);
    // The two lines split the row's height: in a row 50 high each is 25 high, with centres 12.5
    // above and below the middle.
    row.title = Label(r, "Friends", {-95, h / 4}, {180, h / 2}, 15, Gold, -1, true);
    row.reward = Label(r, "Reward", {-45, -h / 4}, {280, h / 2}, 12, Cream, -1);
    // A tier of several goods shrinks its line to fit instead of losing its end.
    if (ui::Text* reward = row.reward.Get()) {
      reward->enableAutoSizing = true;
      // The size given to the label, 12, becomes the upper limit, so short rewards keep their
      // normal size and long ones go down to 8 at the least.
      reward->fontSizeMax = reward->fontSize;
      reward->fontSizeMin = 8;
    }
    row.button = SmallButton(r, "Claim", {140, 0}, {88, rows.button}, kSmallButton, row.buttonText);
    // The index is captured by value, since the loop variable is gone by the time of a click. It
    // is the same index that GetTier and IsClaimed use.
    row.button->onClick.AddListener([this, i] { OnClaim(i); });
    tierRows.push_back(row);
  }

  friendsTitle = Label(window, "FriendsTitle", {200, 86}, {380, 24}, 16, Gold, -1);
  GameObject* view = CodeBuiltUi::CentredRect(window, "FriendsView", {200, -75}, {380, 250});
  CodeBuiltUi::Paint(view, DarkPanel, true);
  view->AddComponent<ui::RectMask2D>();
  {
    GameObject* content = ui::CreateUiObject(world(), "Content", view);
    auto* rt = ui::RectTransform::Of(content);
    // The content spans the view's width and hangs from its top edge, so added rows make it grow
    // downwards. Its height follows the rows: nine rows of 26 with gaps of 2 already need 250, the
    // full height of the view, before any padding.
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    rt->anchoredPosition = {0, 0};
    rt->sizeDelta = {0, 0};
    auto* list = content->AddComponent<ui::VerticalLayoutGroup>();
    list->padding = {10, 10, 6, 6};
    list->spacing = 2;
    list->childControlWidth = true;
    list->childControlHeight = true;
    list->childForceExpandWidth = true;
    list->childForceExpandHeight = false;
    content->AddComponent<ui::ContentSizeFitter>()->verticalFit = ui::FitMode::PreferredSize;
    auto* scroll = view->AddComponent<ui::ScrollRect>();
    scroll->content = rt;
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->movementType = ui::MovementType::Clamped;
    scroll->scrollSensitivity = 25;
    friendContent = content;
  }
  // This label is a child of the view and not of the content, so the layout group neither
  // positions it nor counts its height.
  auto* emptyText = Label(view, "Empty", {0, 0}, {350, 80}, 14, {0.8f, 0.75f, 0.65f, 1}, 0);
  emptyText->enableWordWrapping = true;
  empty = emptyText;

  // This strip and the "InvitedBy" strip below share the same centre. Refresh must never show
  // both, and its two conditions exclude each other.
  GameObject* entry = CodeBuiltUi::CentredRect(window, "EnterCode", {0, -250}, {780, 62});
  Paint(entry, {0.1f, 0.2f, 0.1f, 0.95f}, true);
  entryStrip = entry;
  entryLabel = Label(entry, "Label", {-235, 10}, {300, 24}, 15, Gold, -1);
  timeLeft = Label(entry, "TimeLeft", {-235, -14}, {300, 20}, 12, Cream, -1);
  {
    GameObject* go = CodeBuiltUi::CentredRect(entry, "CodeInput", {95, 0}, {200, 38});
    auto* bg = Paint(go, {0.95f, 0.92f, 0.85f, 1}, true);
    GameObject* area = CodeBuiltUi::CentredRect(go, "Text Area", {0, 0}, {200 - 16, 38 - 6});
    area->AddComponent<ui::RectMask2D>();
    auto* ph = Label(area, "Placeholder", {0, 0}, {184, 32}, 18, {0.35f, 0.3f, 0.25f, 0.7f}, 0);
    ph->fontStyle = ui::FontStyle::Italic;
    placeholder = ph;
    auto* typed = Label(area, "Text", {0, 0}, {184, 32}, 22, {0.15f, 0.1f, 0.05f, 1}, 0);
    typed->characterSpacing = 4;
    typed->richText = false;
    auto* field = go->AddComponent<ui::InputField>();
    field->targetGraphic = bg;
    field->textComponent = typed;
    field->placeholder = ph;
    field->characterLimit = MaxCodeChars;
    // Filters each character as it is entered: digits and A to Z pass, a to z are raised to
    // capitals, and 0 rejects the rest, including spaces, dashes and Turkish letters such as "ı".
    // The code is thus in capitals before OnConfirm reads it.
    field->onValidateInput = [](const std::string&, int, char32_t c) -> char32_t {
      if (c >= U'0' && c <= U'9') return c;
      if (c >= U'A' && c <= U'Z') return c;
      if (c >= U'a' && c <= U'z') return c - U'a' + U'A';
      return 0;
    };
    field->onSubmit.AddListener([this](const std::string&) { OnConfirm(); });
    codeInput = field;
  }
  confirmButton = SmallButton(entry, "Confirm", {270, 0}, {120, 38}, {0.12f, 0.4f, 0.12f, 1}, confirmLabel);
  confirmButton->onClick.AddListener([this] { OnConfirm(); });

  GameObject* invited = CodeBuiltUi::CentredRect(window, "InvitedBy", {0, -250}, {780, 40});
  CodeBuiltUi::Paint(invited, DarkPanel, true);
  invitedStrip = invited;
  invitedText = Label(invited, "Text", {0, 0}, {760, 34}, 14, Cream, 0);

  auto* statusText = Label(window, "Status", {0, -298}, {780, 24}, 14, Green, 0);
  statusText->enableWordWrapping = true;
  status = statusText;

  window->SetActive(false);
  // Runs with the window already hidden; Refresh asks only whether the root exists, not whether it
  // is active.
  Refresh();
}

// ---- opening and closing ----

bool InvitePanelUI::IsOpen() const { return root.Get() && root->activeSelf(); }

// Opening moves the window to the end of its siblings and this object to the end of the canvas, so
// it is drawn over the other panels there. Refresh then picks up whatever changed while the window
// was closed.
void InvitePanelUI::Toggle() {
  GameObject* r = root.Get();
  if (!r) return;
  if (r->activeSelf()) {
    r->SetActive(false);
    UIAudioManager::PlayClose();
    return;
  }
  r->SetActive(true);
  r->SetAsLastSibling();
  Owner()->SetAsLastSibling();
  UIAudioManager::PlayOpen();
  Refresh();
}

void InvitePanelUI::Open() {
  if (!IsOpen()) Toggle();
}

void InvitePanelUI::Close() {
  if (IsOpen()) Toggle();
}

std::string InvitePanelUI::CurrentCode() const {
  const ui::Text* t = code.Get();
  return t ? t->text : std::string();
}

// ---- redrawing ----

void InvitePanelUI::Refresh() {
  const InviteDatabase* db = InviteDatabase::Load();
  if (!root.Get() || !db) return;
  // Cleared before the drawing starts, so a change marked during the redraw leads to another one
  // instead of being lost.
  State(world()).dirty = false;
  const int level = db->requiredLevel;
  if (auto* t = title.Get()) t->text = L("INVITE_TITLE", "Arkadaşını Davet Et");
  if (auto* t = codeLabel.Get()) t->text = L("INVITE_YOUR_CODE", "DAVET KODUN");
  if (auto* t = copyLabel.Get()) t->text = L("INVITE_COPY", "Kopyala");
  if (auto* t = whatsAppLabel.Get()) t->text = "WhatsApp";
  if (auto* t = facebookLabel.Get()) t->text = "Facebook";
  if (auto* t = hint.Get())
    t->text = F("INVITE_HINT", "Arkadaşın hesabını açınca bu kodu girsin. Seviye {0}'e ulaşınca davetin sayılır.", level);
  if (auto* t = tiersTitle.Get()) t->text = L("INVITE_REWARDS", "Ödüller");
  if (auto* t = friendsTitle.Get()) t->text = L("INVITE_FRIENDS", "Davet Ettiklerin");

  PlayerInviteOnline* local = Local();
  // Until the invite component reports its data as loaded, the counts are shown as 0, the code as
  // "…", and the claim buttons stay disabled.
  const bool known = local && local->loaded.Value();
  const int counted = known ? local->qualifiedCount.Value() : 0;
  const int waiting = known ? local->pendingCount.Value() : 0;
  if (auto* t = code.Get()) t->text = known ? local->myCode.Value() : "…";

  const int goal = std::max(db->GoalFriends(), 1);
  if (auto* t = progress.Get()) {
    std::string line = F("INVITE_PROGRESS", "Sayılan arkadaş: {0} / {1}", counted, goal);
    if (waiting > 0)
      line += "   <size=80%><color=#d8cbb0>(" + F("INVITE_PENDING", "{0} kişi seviye {1} bekleniyor", waiting, level) +
              ")</color></size>";
    t->text = line;
  }
  if (auto* f = fill.Get()) ui::RectTransform::Of(f->Owner())->sizeDelta.x = Fill(counted, goal) * BarW;

  for (size_t i = 0; i < tierRows.size(); ++i) {
    TierRow& row = tierRows[i];
    const InviteDatabase::Tier* tier = db->GetTier(static_cast<int32_t>(i));
    if (auto* bg = row.bg.Get()) bg->Owner()->SetActive(tier != nullptr);
    if (!tier) continue;
    const int need = tier->friends;
    if (auto* t = row.title.Get())
      t->text = need == 1 ? F("INVITE_TIER_FRIEND_ONE", "{0} arkadaş", need) : F("INVITE_TIER_FRIENDS", "{0} arkadaş", need);
    if (auto* t = row.reward.Get()) t->text = RewardText(&tier->reward);
    std::string label;
    bool enabled = false;
    Color colour = RowColor;
    // The order of the cases matters: a claimed tier has usually reached its count too, so it must
    // be tested before the claimable case. With 2 counted friends and a need of 5 the button reads
    // "2/5" and is disabled; at 5 it becomes the claim button.
    if (!known) {
      label = std::to_string(std::min(counted, need)) + "/" + std::to_string(need);
    } else if (local->IsClaimed(static_cast<int32_t>(i))) {
      label = L("INVITE_CLAIMED", "Alındı");
      colour = ClaimedRow;
    } else if (counted < need) {
      label = std::to_string(counted) + "/" + std::to_string(need);
    } else {
      label = L("INVITE_CLAIM", "Al");
      enabled = true;
      colour = ClaimableRow;
    }
    if (auto* t = row.buttonText.Get()) t->text = label;
    if (auto* b = row.button.Get()) b->interactable = enabled;
    if (auto* bg = row.bg.Get()) bg->color = colour;
  }

  // The friend list: rows are made as needed and hidden, never destroyed.
  size_t shown = 0;
  if (GameObject* content = friendContent.Get(); content && known) {
    for (size_t i = 0; i < local->friends.size(); ++i) {
      const std::string& entry = local->friends[i];
      // An entry is a name, a bar and a flag, where "1" means counted. Searching from the end
      // keeps bars inside a name intact: "a|b|1" gives the name "a|b". Without any bar the whole
      // entry is the name and it isn't counted.
      const size_t bar = entry.rfind('|');
      const std::string name = entry.substr(0, bar);
      const bool isCounted = bar != std::string::npos && entry.substr(bar + 1) == "1";
      if (friendRows.size() <= shown) {
        ui::Text* t = Label(content, "Friend", {0, 0}, {360, 26}, 14, Cream, -1);
        auto* le = t->Owner()->AddComponent<ui::LayoutElement>();
        le->preferredHeightValue = 26;
        le->minHeightValue = 26;
        friendRows.emplace_back(t);
      }
      ui::Text* t = friendRows[shown].Get();
      ++shown;
      if (!t) continue;
      t->Owner()->SetActive(true);
      // The name is escaped because the line uses rich text; tags in a player's name would
      // otherwise be applied instead of shown.
      t->text = ui::RichText::Escape(name) + "  —  " +
                (isCounted ? "<color=#8ef07a>" + L("INVITE_COUNTED", "Sayıldı") + "</color>"
                           : "<color=#d8cbb0>" + F("INVITE_WAITING", "Seviye {0} bekleniyor", level) + "</color>");
    }
  }
  // Hides the rows left over from a longer list. While the data isn't loaded, shown is 0, so every
  // row is hidden and the empty text appears.
  for (size_t i = shown; i < friendRows.size(); ++i)
    if (ui::Text* t = friendRows[i].Get()) t->Owner()->SetActive(false);
  if (auto* t = empty.Get()) {
    t->Owner()->SetActive(shown == 0);
    t->text = L("INVITE_NO_FRIENDS", "Henüz kimse kodunu girmedi.\nKodunu WhatsApp veya Facebook ile paylaş!");
  }

  // The entry strip has priority; the inviter's line appears only when a code can't be entered and
  // an inviter's name is known. Otherwise both strips are hidden.
  const bool entryShown = known && local->CanEnterCode();
  const bool invitedShown = known && !entryShown && !local->invitedByName.Value().empty();
  if (GameObject* s = entryStrip.Get()) s->SetActive(entryShown);
  if (GameObject* s = invitedStrip.Get()) s->SetActive(invitedShown);
  if (entryShown) {
    if (auto* t = entryLabel.Get()) t->text = L("INVITE_ENTER_LABEL", "Arkadaşının davet kodu var mı?");
    if (auto* t = confirmLabel.Get()) t->text = L("INVITE_CONFIRM", "Onayla");
    if (auto* t = placeholder.Get()) t->text = L("INVITE_INPUT_PH", "Kodu yaz…");
    RefreshTimeLeft();
  }
  if (invitedShown)
    if (auto* t = invitedText.Get())
      t->text = F("INVITE_INVITED_BY", "Seni davet eden: {0}", ui::RichText::Escape(local->invitedByName.Value())) + "  —  " +
                (local->myInviteQualified.Value()
                     ? "<color=#8ef07a>" + L("INVITE_COUNTED", "Sayıldı") + "</color>"
                     : F("INVITE_REACH_LEVEL", "Seviye {0}'e ulaşınca davet sayılacak", level));
}

void InvitePanelUI::RefreshTimeLeft() {
  PlayerInviteOnline* local = Local();
  ui::Text* t = timeLeft.Get();
  if (!local || !t) return;
  const int64_t seconds = local->codeDeadline.Value() - PlayerInviteOnline::UnixNow();
  // Rounds up to whole hours, so the last hour reads 1 and not 0: 1 second gives 1, 3600 gives 1,
  // 3601 gives 2. A deadline that has passed gives 0.
  const int64_t hours = seconds <= 0 ? 0 : (seconds + 3599) / 3600;
  t->text = F("INVITE_TIME_LEFT", "Kalan süre: {0} saat (seviye {1}'e ulaşmadan önce)", hours, RequiredLevel());
}

// ---- every frame ----

void InvitePanelUI::Update() {
  const double now = world().time().unscaledTime;
  if (ui::Text* s = status.Get(); s && !s->text.empty() && now > statusUntil) s->text.clear();
  // A negative confirmBackAt means no pause is running. The confirm button comes back when the
  // time is up, whatever came of the request.
  if (confirmBackAt >= 0 && now >= confirmBackAt) {
    confirmBackAt = -1;
    if (auto* b = confirmButton.Get()) b->interactable = true;
  }
  // Game hotkeys leave the keyboard alone while the code field has it.
  const bool focused = codeInput.Get() && codeInput->isFocused();
  // The input blocker is told only when the focus changes, not every frame; typing remembers what
  // was last reported, and OnDestroy relies on it.
  if (focused != typing) {
    typing = focused;
    InputBlocker::SetTypingIn(world(), focused);
  }
  Shared& shared = State(world());
  if (shared.dirty && IsOpen()) {
    Refresh();
  } else if (IsOpen() && entryStrip.Get() && entryStrip->activeSelf() && world().time().frameCount % 30 == 0) {
    RefreshTimeLeft();
  }
  AutoOpen();
}

// Polled each frame until prompted is set. It waits at least 4 seconds after creation and while
// the login bonus panel is shown, then for 1.5 seconds after a daily reward, or 20 seconds without
// one. Created at 100 with a reward at 110, it goes on after 111.5; with no reward, at 120.
void InvitePanelUI::AutoOpen() {
  if (prompted) return;
  const double now = world().time().unscaledTime;
  if (now - spawnTime < PromptEarliestSeconds || LoginBonusPanelUI::ShownIn(world())) return;
  const double rewardAt = PlayerLoginBonusOnline::DayRewardArrivedAt(world());
  // Only a reward that arrived after this window was created counts; an older time would let the
  // prompt through too early.
  const bool rewardSeen = rewardAt > spawnTime && now - rewardAt > PromptAfterRewardSeconds;
  if (!rewardSeen && now - spawnTime < PromptWithoutRewardSeconds) return;
  PlayerInviteOnline* local = Local();
  if (!local || !local->loaded.Value()) return;
  if (local->CanEnterCode()) {
    // Set before the preference is looked at, so the polling ends for this window even if the
    // prompt was shown in an earlier session. The key contains the player's own code, so another
    // account on the same device gets its own prompt.
    prompted = true;
    const std::string key = PromptedKeyPrefix + local->myCode.Value();
    engine::Preferences& prefs = world().prefs();
    if (prefs.GetInt(key, 0) == 1) return;
    prefs.SetInt(key, 1);
    prefs.Save();
    Open();
    return;
  }
  // When no code can be entered yet, the check goes on, since that may still change. It ends after
  // 300 seconds or as soon as an inviter's name is known.
  if (now - spawnTime > PromptGiveUpSeconds || !local->invitedByName.Value().empty()) prompted = true;
}

// ---- requests ----

void InvitePanelUI::OnConfirm() {
  PlayerInviteOnline* local = Local();
  ui::InputField* field = codeInput.Get();
  // Blank input sends nothing and doesn't start the pause.
  if (!local || !field || util::IsNullOrWhiteSpace(field->text())) return;
  local->CmdEnterCode(util::Trim(field->text()));
  if (auto* b = confirmButton.Get()) b->interactable = false;
  // Keeps the confirm button disabled for 1.5 seconds, which holds back repeated clicks; Update
  // enables it again.
  confirmBackAt = world().time().unscaledTime + ConfirmPauseSeconds;
}

void InvitePanelUI::OnClaim(int tier) {
  // Sends only the request. The row isn't touched here, because Refresh derives its look from the
  // invite component's state.
  if (PlayerInviteOnline* local = Local()) local->CmdClaim(tier);
}

std::string InvitePanelUI::ShareMessage() {
  PlayerInviteOnline* local = Local();
  const InviteDatabase* db = InviteDatabase::Load();
  // The arguments are fixed by number, not by their place in the sentence: {0} is the code and {1}
  // the address. Translations may put them in any order, as the fallback does by naming the
  // address first.
  return F("INVITE_SHARE_MSG",
           "Saltvane'ta bana katıl! Oyunu indir: {1} — hesabını açınca davet kodumu gir: {0} (hoş geldin hediyesi kazanırsın)",
           local ? local->myCode.Value() : std::string(), db ? db->shareUrl : std::string());
}

void InvitePanelUI::CopyText(const std::string& text) {
  // The text is recorded even when testNoOpenUrl keeps it from the clipboard, so a test can read
  // what would have been copied. OpenShare does the same for links.
  Shared& shared = State(world());
  shared.lastCopied = text;
  if (!shared.testNoOpenUrl) ui::Clipboard::Set(world(), text);
}

void InvitePanelUI::OpenShare(const std::string& url) {
  Shared& shared = State(world());
  shared.lastShareUrl = url;
  if (!shared.testNoOpenUrl) SystemBrowser::Open(world(), url);
}

void InvitePanelUI::OnCopy() {
  CopyText(ShareMessage());
  ShowStatus(L("INVITE_COPIED", "Davet mesajın kopyalandı — istediğin yere yapıştır."), true);
}

void InvitePanelUI::OnWhatsApp() { OpenShare(MessagingLink(world(), ShareMessage())); }

void InvitePanelUI::OnFacebook() {
  // The share link carries only the address, so the message is put on the clipboard for the player
  // to paste, and the status line says so. OnWhatsApp needs neither, as its link contains the
  // message.
  CopyText(ShareMessage());
  const InviteDatabase* db = InviteDatabase::Load();
  PlayerInviteOnline* local = Local();
  const std::string address =
      SharedAddress(db ? db->shareUrl : std::string(),
                    local ? std::optional<std::string_view>(local->myCode.Value()) : std::nullopt);
  OpenShare(SocialLink(world(), address));
  ShowStatus(L("INVITE_FB_HINT", "Mesajın kopyalandı — Facebook gönderine yapıştır."), true);
}

}  // namespace tdw
