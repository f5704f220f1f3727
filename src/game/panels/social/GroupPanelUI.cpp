/*
 * Builds the group window and the invitation pop-up in code, then keeps both in step with
 * SocialNet. The controls send a GroupOp through Send and do not change the member list
 * themselves; Refresh copies the group from SocialNet into prebuilt rows, and Update calls it when
 * the state version differs from the one last drawn. Update also drives what depends on time: the
 * status line, the pop-up with its countdown and the repeated refresh request of an open window.
 * Build has to load the style and pictures before the two builders that use them.
 */
#include "game/panels/social/GroupPanelUI.h"

#include <charconv>
#include <cmath>

#include "engine/GameObject.h"
#include "game/common/GameMessages.h"
#include "game/maps/MapRulesOnline.h"
#include "game/panels/common/LayoutHelpers.h"
#include "game/panels/common/TooltipUI.h"
#include "game/panels/social/WarBoardPanelUI.h"
#include "game/shell/AudioManager.h"
#include "game/social/GroupManager.h"
#include "game/social/SocialNet.h"
#include "render/PixelSprite.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/RawImage.h"
#include "ui/RectTransform.h"
#include "ui/Shadow.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/Text.h"

namespace tdw {

using engine::GameObject;
using engine::Vec2;
using render::Color;
using ui::TextAnchor;

namespace {

constexpr Color kRowColor{0.17f, 0.1f, 0.05f, 0.92f};
constexpr Color kMuted{0.8f, 0.75f, 0.65f, 1};

Color WithAlpha(Color c, float a) {
  c.a = a;
  return c;
}

// The operation travels as its one-byte value. An operation without a target, such as Leave, sends
// an empty argument.
void Send(GroupOp op, const std::string& arg = "") { SocialNet::Send(static_cast<uint8_t>(op), arg); }

// True only if the whole text is one number that fits an int: "12" passes, while "", "+5", "12a"
// and an overflowing number fail. Use out only after true, since "12a" has already written 12 into
// it.
bool ParseInt(std::string_view s, int& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Entry i of an optional array, or the fallback when the array is shorter.
template <class T, class F>
T At(const std::optional<std::vector<T>>& a, size_t i, F fallback) {
  // A missing array and a short one are treated alike, so arrays of different lengths can be read
  // with the same index. Both branches are converted to T because the fallback may have another
  // type.
  return a && i < a->size() ? T((*a)[i]) : T(fallback);
}

}  // namespace

// Instance() is set in Build, so a call that gives up early registers nothing and a later call can
// try again.
void GroupPanelUI::EnsureCreated() {
  engine::World* w = engine::World::Current();
  if (!w || Instance()) return;
  SocialUi::Host host = SocialUi::FindHost(*w);
  if (!host.top || !host.canvas) return;
  GameObject* go = SocialUi::FullScreenHost(host.canvas, "GroupPanelUI");
  if (!go) return;
  go->AddComponent<GroupPanelUI>()->Build(host);
}

// For "3/12" the name comes from DisplayCode(3, 12). "3/" and "1/2/3" come back unchanged, because
// the part after the first slash must be a number as a whole.
std::string GroupPanelUI::MapLabel(std::string_view code) {
  const size_t slash = code.find('/');
  int n = 0, l = 0;
  if (slash == std::string_view::npos || !ParseInt(code.substr(0, slash), n) || !ParseInt(code.substr(slash + 1), l))
    return std::string(code);
  return MapRulesOnline::DisplayCode(n, l);
}

// All deadlines here (statusUntil, nextRefresh and the invitation's end) are compared with this
// unscaled clock, so a new timer has to be set from it too.
float GroupPanelUI::Now() const { return static_cast<float>(world().time().unscaledTime); }

// ---- frame pieces ----

GameObject* GroupPanelUI::Inset(const std::string& name, GameObject* parent, float margin, Color color, bool clicks) {
  GameObject* go = ui::CreateUiObject(parent->world(), name, parent);
  ui::RectTransform::Of(go)->Stretch(margin, margin, margin, margin);
  auto* img = go->AddComponent<ui::Image>();
  img->color = color;
  img->raycastTarget = clicks;
  return go;
}

// Builds the border from stacked layers, each inset a little further: 2 units of gold, half a unit
// of dark gap, half a unit of thin line, then the body at 3. The creation order matters, as later
// siblings draw over earlier ones. Returns the body, which is therefore 6 smaller than the frame
// in both directions; callers lay out their content in that size.
GameObject* GroupPanelUI::Frame(ui::RectTransform* rect) {
  GameObject* go = &rect->gameObject();
  auto* img = go->AddComponent<ui::Image>();
  img->color = FrameGold;
  Inset("Gap", go, 2, {0.1f, 0.07f, 0.03f, 1}, false);
  Inset("InnerLine", go, 2.5f, WithAlpha(FrameGold, 0.55f), false);
  // The body takes clicks so that they do not fall through the window onto the sea.
  return Inset("Body", go, 3, FrameDark, true);
}

void GroupPanelUI::Rope(GameObject* parent, float y, float width) {
  ui::RectTransform* rt = SocialUi::Rect("Rope", parent, {0, y}, {width, RopeH});
  const render::Texture* tex = ropeTex ? ropeTex->texture().get() : nullptr;
  if (!tex || tex->width() <= 0 || tex->height() <= 0) {
    rt->sizeDelta = {width, 2};
    auto* img = SocialUi::Img(rt, FrameGold, false);
    img->raycastTarget = false;
    return;
  }
  auto* raw = rt->gameObject().AddComponent<ui::RawImage>();
  raw->texture = ropeTex->texture();
  raw->raycastTarget = false;
  // Each tile keeps its shape at the rope's height.
  const float tile = RopeH / static_cast<float>(tex->height()) * static_cast<float>(tex->width());
  // A u range above 1 repeats the picture, which relies on the Repeat wrap mode set in Build. A 64
  // by 32 texture gives a tile 16 wide at height 8, so a width of 354 holds 22.125 tiles.
  raw->uvRect = {0, 0, width / tile, 1};
}

// Puts the title bar at the top of a body of size iw by ih and hands the title text back through
// the handle, so the caller can set its wording. A null close action leaves out the close button.
void GroupPanelUI::Header(GameObject* body, float iw, float ih, engine::Handle<ui::Text>& title, SocialUi::Click close) {
  // Positions count from the body's centre. With ih = 386 the bar's centre is at 176 and its half
  // height is 17, so its top meets the body's edge at 193.
  ui::RectTransform* h = SocialUi::Rect("Header", body, {0, ih / 2 - 17}, {iw, HeadH});
  ui::Image* img = SocialUi::Img(h, headerTex ? Color::White() : SocialUi::HeaderRed, false);
  if (headerTex) {
    img->sprite = headerTex;
    img->type = ui::ImageType::Sliced;
  }
  img->raycastTarget = false;
  // 38 is the bar's height of 34 plus half the rope's 8, so the rope touches the bar's lower edge.
  Rope(body, ih / 2 - 38, iw);
  ui::Text* t = SocialUi::Text(style.Get(), "Title", &h->gameObject(), {0, 1}, {iw - 90, 30}, 19, {0.98f, 0.95f, 0.88f, 1},
                               TextAnchor::MiddleCenter);
  t->fontStyle = ui::FontStyle::Bold;
  title = t;
  if (close) IconButton(&h->gameObject(), "Close", {iw / 2 - 18, 0}, 24, std::move(close));
}

// Serves both the close and the kick buttons. Without the picture it falls back to a red text
// button marked "X", so the control stays usable.
ui::Button* GroupPanelUI::IconButton(GameObject* parent, const std::string& name, Vec2 position, float size,
                                     SocialUi::Click action) {
  if (!closeSprite) {
    ui::Text* label = nullptr;
    ui::Button* b = SocialUi::MakeButton(style.Get(), parent, name, position, {size, size}, SocialUi::Red, &label,
                                         std::move(action));
    if (label) label->text = "X";
    return b;
  }
  ui::RectTransform* rt = SocialUi::Rect(name, parent, position, {size, size});
  ui::Image* img = SocialUi::Img(rt, Color::White(), false);
  img->sprite = closeSprite;
  img->preserveAspect = true;
  auto* b = rt->gameObject().AddComponent<ui::Button>();
  b->targetGraphic = img;
  // Components above 1 brighten the picture under the pointer instead of tinting it darker.
  b->colors.highlightedColor = {1.25f, 1.15f, 1, 1};
  if (action) b->onClick.AddListener(std::move(action));
  return b;
}

// Reuses an outline that is already there, so a button that came with one does not get a second.
void GroupPanelUI::GoldEdge(GameObject* go) {
  auto* o = go->GetComponent<ui::Outline>();
  if (!o) o = go->AddComponent<ui::Outline>();
  o->effectColor = WithAlpha(FrameGold, 0.9f);
  o->effectDistance = {1.5f, -1.5f};
}

// ---- building ----

void GroupPanelUI::Build(const SocialUi::Host& host) {
  // Registered before anything is built, so that Instance() already answers for this panel during
  // the rest of Build.
  world().SetSingleton<GroupPanelUI>(this);
  style = host.style;
  headerTex = render::PixelSprite::LoadPicture("SocialUI/group_header");
  ropeTex = render::PixelSprite::LoadPicture("SocialUI/group_rope");
  // Rope stretches the texture coordinates past 1, and without this mode the picture would not
  // tile.
  if (ropeTex && ropeTex->texture()) ropeTex->texture()->wrapMode = render::WrapMode::Repeat;
  closeSprite = render::PixelSprite::LoadPicture("SocialUI/panel_close");
  WarBoardPanelUI::EnsureCreated();
  SocialUi::TopBarButton(host.top, "GroupButton", "SocialUI/group_icon", SocialUi::L("GROUP_BUTTON_TITLE", "Grup"),
                         SocialUi::L("GROUP_BUTTON_TIP",
                                     "Arkadaşlarınla grup kur — batırma BP'si aynı haritadaki üyelerle paylaşılır."),
                         [this] { Toggle(); });
  BuildWindow(Owner());
  BuildPopup(Owner());
  // The callback captures this, so the subscription must not outlive the component; OnDestroy
  // resets it.
  notice_ = ViewEvent<SocialNet::Notice>::Subscribe(world(), [this](const SocialNet::Notice& e) { OnNotice(e.msg); });
}

// Creates each widget once and keeps handles to those that change later. Most wording is filled in
// by Refresh, so the window is not ready to show until that has run.
void GroupPanelUI::BuildWindow(GameObject* host) {
  const ui::Text* st = style.Get();
  ui::RectTransform* win = SocialUi::Rect("GroupWindow", host, {330, 120}, {W, H});
  window = &win->gameObject();
  win->gameObject().AddComponent<DraggablePanelLite>();
  GameObject* body = Frame(win);
  const float iw = W - 6, ih = H - 6;
  Header(body, iw, ih, titleText, [this] { Close(); });

  // The field and the "+" button share OnInvite, so both ways of inviting trim and clear the text
  // alike.
  ui::InputField* search = SocialUi::Input(st, body, {-22, 125}, {290, 32}, SearchLimit, [this] { OnInvite(); });
  searchInput = search;
  ui::Text* plus = nullptr;
  ui::Button* invite = SocialUi::MakeButton(st, body, "InviteButton", {151, 125}, {36, 32}, {0.1f, 0.3f, 0.12f, 1}, &plus,
                                            [this] { OnInvite(); });
  if (plus) {
    plus->fontSize = 24;
    plus->fontStyle = ui::FontStyle::Bold;
    plus->color = SocialUi::Gold;
    inviteText = plus;
  }
  GoldEdge(invite->Owner());
  auto* tip = invite->Owner()->AddComponent<ItemTooltipTrigger>();
  tip->SetContent(SocialUi::L("GROUP_INVITE_BTN_TIP", "Davet Et"), SocialUi::L("GROUP_SEARCH_PH", "Ara: ID ya da nick"));

  statusText = SocialUi::Text(st, "Status", body, {0, 98}, {334, 18}, 12, OkColor, TextAnchor::MiddleCenter);

  ui::RectTransform* members = SocialUi::Rect("Members", body, {0, -7}, {336, 188});
  SocialUi::Img(members, {0, 0, 0, 0.45f}, false);
  auto* mo = members->gameObject().AddComponent<ui::Outline>();
  mo->effectColor = WithAlpha(FrameGold, 0.45f);
  mo->effectDistance = {1, -1};
  GameObject* mgo = &members->gameObject();
  // All rows are made up front and later only shown or hidden. Their centres lie 36 apart at 74,
  // 38, 2, -34 and -70, which keeps the 32-high rows inside the list's 188.
  for (int i = 0; i < MaxMembers; ++i) {
    Row& row = rows[static_cast<size_t>(i)];
    ui::RectTransform* r = SocialUi::Rect("Member" + std::to_string(i), mgo, {0, 74 - RowH * static_cast<float>(i)}, {326, 32});
    SocialUi::Img(r, kRowColor, false);
    GameObject* rg = &r->gameObject();
    row.go = rg;
    SocialUi::Img(SocialUi::Rect("Line", rg, {0, -15.5f}, {326, 1}), WithAlpha(FrameGold, 0.35f), false)->raycastTarget = false;
    ui::RectTransform* dot = SocialUi::Rect("Status", rg, {-151, 0}, {9, 9});
    ui::Image* di = SocialUi::Img(dot, OnlineDot, false);
    di->raycastTarget = false;
    auto* dotLine = dot->gameObject().AddComponent<ui::Outline>();
    dotLine->effectColor = {0, 0, 0, 0.8f};
    dotLine->effectDistance = {1, -1};
    row.dot = di;
    row.name = SocialUi::Text(st, "Name", rg, {-44, 0}, {190, 30}, 16, SocialUi::Cream, TextAnchor::MiddleLeft);
    row.info = SocialUi::Text(st, "Info", rg, {74, 0}, {110, 30}, 12, {0.85f, 0.8f, 0.7f, 1}, TextAnchor::MiddleRight);
    // The handler captures the row's index, not an id, because Refresh can put another member in
    // the row. The id is looked up at the click, so the request names the member shown then.
    const size_t index = static_cast<size_t>(i);
    row.kick = IconButton(rg, "Kick", {147, 0}, 20, [this, index] { Send(GroupOp::Kick, std::to_string(rows[index].id)); });
    rg->SetActive(false);
  }
  emptyText = SocialUi::Text(st, "Empty", mgo, {0, 0}, {306, 80}, 14, kMuted, TextAnchor::MiddleCenter);
  emptyText->enableWordWrapping = true;

  Rope(body, -113, iw);
  ui::Text* leave = nullptr;
  leaveButton = SocialUi::MakeButton(st, body, "Leave", {0, -140}, {170, 30}, SocialUi::Red, &leave, [] { Send(GroupOp::Leave); });
  leaveText = leave;
  GoldEdge(leaveButton->Owner());
  hintText = SocialUi::Text(st, "Hint", body, {0, -176}, {330, 34}, 11, kMuted, TextAnchor::MiddleCenter);
  hintText->enableWordWrapping = true;
  // Hidden until Toggle. Only this child is switched off; the component sits on the host, so
  // Update can still raise the pop-up while the window is closed.
  window->SetActive(false);
}

// Builds the invitation pop-up, hidden at first. Its message and button labels stay empty here and
// are written by Update when an invitation shows.
void GroupPanelUI::BuildPopup(GameObject* host) {
  const ui::Text* st = style.Get();
  ui::RectTransform* pop = SocialUi::Rect("GroupInvitePopup", host, {0, 220}, {380, 156});
  popup = &pop->gameObject();
  GameObject* body = Frame(pop);
  // The heading is written once below, so a local handle is enough.
  engine::Handle<ui::Text> title;
  // No close button here: an invitation ends by Accept, by Decline or by running out. 374 and 150
  // are the pop-up's 380 and 156 less the frame's 3 on each side.
  Header(body, 374, 150, title, nullptr);
  if (title.Get()) title->text = SocialUi::L("GROUP_INVITE_TITLE", "Grup Daveti");
  popupText = SocialUi::Text(st, "Text", body, {0, 9}, {350, 40}, 16, SocialUi::Cream, TextAnchor::MiddleCenter);
  popupText->enableWordWrapping = true;
  popupTimer = SocialUi::Text(st, "Timer", body, {0, -19}, {350, 16}, 12, kMuted, TextAnchor::MiddleCenter);
  ui::Text* accept = nullptr;
  ui::Text* decline = nullptr;
  GoldEdge(SocialUi::MakeButton(st, body, "Accept", {-75, -47}, {130, 32}, SocialUi::Green, &accept, [this] { Accept(); })->Owner());
  GoldEdge(SocialUi::MakeButton(st, body, "Decline", {75, -47}, {130, 32}, SocialUi::Red, &decline, [this] { Decline(); })->Owner());
  acceptText = accept;
  declineText = decline;
  popup->SetActive(false);
}

void GroupPanelUI::OnDestroy() {
  notice_.Reset();
  world().ClearSingleton<GroupPanelUI>(this);
}

// ---- controls ----

bool GroupPanelUI::IsOpen() const {
  GameObject* w = window.Get();
  return w && w->activeSelf();
}

bool GroupPanelUI::PopupVisible() const {
  GameObject* p = popup.Get();
  return p && p->activeSelf();
}

ui::InputField* GroupPanelUI::SearchInput() const { return searchInput.Get(); }

std::string GroupPanelUI::TitleShown() const {
  ui::Text* t = titleText.Get();
  return t ? t->text : std::string();
}

std::string GroupPanelUI::PopupShown() const {
  ui::Text* t = popupText.Get();
  return t ? t->text : std::string();
}

// Open and Close both go through here, so sound, stacking and refresh are handled in one place.
void GroupPanelUI::Toggle() {
  GameObject* w = window.Get();
  if (!w) return;
  const bool open = !w->activeSelf();
  w->SetActive(open);
  if (!open) {
    UIAudioManager::PlayClose();
    return;
  }
  // Moves the whole host, and with it the window and the pop-up, in front of its siblings.
  Owner()->SetAsLastSibling();
  UIAudioManager::PlayOpen();
  // Asks for fresh state, then draws what is already known without waiting. When the state version
  // changes later, Update redraws. The next periodic request is counted from now, so it does not
  // follow at once.
  Send(GroupOp::Refresh);
  nextRefresh = Now() + RefreshSeconds;
  shownVersion = -1;
  Refresh();
}

void GroupPanelUI::Open() {
  if (!IsOpen()) Toggle();
}

void GroupPanelUI::Close() {
  if (IsOpen()) Toggle();
}

// Sends the trimmed text as the target and empties the field. Blank input sends nothing and stays
// in the field.
void GroupPanelUI::OnInvite() {
  ui::InputField* f = searchInput.Get();
  if (!f) return;
  const std::string target = util::Trim(f->text());
  if (target.empty()) return;
  Send(GroupOp::Invite, target);
  f->SetText("");
}

// The local invitation is cleared at once, since otherwise the next Update would find it still
// valid and show the pop-up again. Resetting popupShownFor makes a new invitation from the same
// player write its text afresh.
void GroupPanelUI::Accept() {
  Send(GroupOp::Accept);
  SocialNet::ClearPendingInvite();
  if (GameObject* p = popup.Get()) p->SetActive(false);
  popupShownFor = 0;
}

void GroupPanelUI::Decline() {
  Send(GroupOp::Decline);
  SocialNet::ClearPendingInvite();
  if (GameObject* p = popup.Get()) p->SetActive(false);
  popupShownFor = 0;
}

// Each notice replaces the one before and restarts the 6 seconds. A message without a known text
// empties the line.
void GroupPanelUI::OnNotice(const GroupNoticeMsg& msg) {
  ui::Text* t = statusText.Get();
  if (!t) return;
  t->text = SocialNet::NoticeText(msg).value_or("");
  t->color = msg.ok ? OkColor : FailColor;
  statusUntil = Now() + StatusSeconds;
}

// ---- each frame ----

void GroupPanelUI::Update() {
  const float now = Now();
  if (ui::Text* s = statusText.Get(); s && !s->text.empty() && now > statusUntil) s->text.clear();

  const auto& st = SocialNet::State();
  // Taken as a copy before ClearPendingInvite, so the decisions below do not depend on what
  // clearing does to the state behind st. An inviter id of 0 means that no invitation is pending.
  const bool valid = st.pendingInviteFrom != 0 && now < st.pendingInviteUntil;
  if (!valid && st.pendingInviteFrom != 0) SocialNet::ClearPendingInvite();
  // Acts only when visibility has to change, so the sound and the move to the front happen once
  // per appearance and not on each frame.
  if (GameObject* p = popup.Get(); p && p->activeSelf() != valid) {
    p->SetActive(valid);
    if (valid) {
      Owner()->SetAsLastSibling();
      UIAudioManager::PlayOpen();
    }
  }
  if (PopupVisible()) {
    ui::Text* text = popupText.Get();
    // The text is rebuilt only for another inviter or when still empty, while the countdown below
    // is rewritten on each frame.
    if (text && (popupShownFor != st.pendingInviteFrom || text->text.empty())) {
      text->text = util::Format(SocialUi::L("GROUP_INVITE_TEXT", "{0} seni grubuna davet ediyor."),
                                WarBoardPanelUI::Clean(st.pendingInviteName));
      if (ui::Text* a = acceptText.Get()) a->text = SocialUi::L("GROUP_ACCEPT", "Kabul Et");
      if (ui::Text* d = declineText.Get()) d->text = SocialUi::L("GROUP_DECLINE", "Reddet");
      popupShownFor = st.pendingInviteFrom;
    }
    // Rounded up: 4.2 seconds left show as 5. The pop-up is visible only before the deadline, so
    // the count does not reach 0.
    if (ui::Text* timer = popupTimer.Get())
      timer->text = util::Format(SocialUi::L("GROUP_SECONDS", "{0} sn"),
                                 static_cast<int>(std::ceil(st.pendingInviteUntil - now)));
  } else {
    popupShownFor = 0;
  }

  if (IsOpen()) {
    // The repeated request runs only while the window is open, at most once per RefreshSeconds.
    if (now > nextRefresh) {
      nextRefresh = now + RefreshSeconds;
      Send(GroupOp::Refresh);
    }
    if (shownVersion != SocialNet::StateVersion()) Refresh();
  }
}

// Redraws the whole window from SocialNet, static wording included, so labels follow the current
// texts. Each handle is checked on its own, and a widget that is gone is skipped.
void GroupPanelUI::Refresh() {
  shownVersion = SocialNet::StateVersion();
  const int n = SocialNet::GroupCount();
  const GroupStateMsg& g = SocialNet::Group();
  if (ui::Text* t = titleText.Get()) t->text = util::Format(SocialUi::L("GROUP_TITLE", "GRUP ({0}/{1})"), n, MaxMembers);
  if (ui::Text* t = inviteText.Get()) t->text = "+";
  if (ui::InputField* f = searchInput.Get())
    if (auto* ph = dynamic_cast<ui::Text*>(f->placeholder.Get())) ph->text = SocialUi::L("GROUP_SEARCH_PH", "Ara: ID ya da nick");
  if (ui::Text* t = leaveText.Get()) t->text = SocialUi::L("GROUP_LEAVE", "Gruptan Ayrıl");
  if (ui::Text* t = hintText.Get())
    t->text = SocialUi::L("GROUP_HINT",
                          "Aynı haritadaki grup üyeleri batırma BP'sini eşit paylaşır. Altın ve inci kişiseldir.");
  if (ui::Button* b = leaveButton.Get()) b->Owner()->SetActive(n > 0);
  const int me = SocialUi::MyAccountId(world());
  // The count is tested first, so that without a group a leftover or default leader id cannot make
  // the player a leader.
  const bool lead = n >= 1 && me == g.leader;
  for (int i = 0; i < MaxMembers; ++i) {
    Row& row = rows[static_cast<size_t>(i)];
    GameObject* go = row.go.Get();
    if (!go) continue;
    // With three members, rows 0 to 2 are filled and 3 and 4 are hidden. Hidden rows keep their
    // old id, which is harmless as their kick button is hidden with them.
    const bool visible = i < n;
    go->SetActive(visible);
    if (!visible) continue;
    const size_t k = static_cast<size_t>(i);
    // ids is the one array read directly, so it must hold an entry for each index below
    // GroupCount; the others go through At and may be shorter or absent.
    row.id = (*g.ids)[k];
    const bool online = At(g.online, k, false);
    // Both a missing entry and a null or empty name end as "?". Clean has to come before the
    // colour tags are added, or a name could carry markup of its own into the row.
    const std::string name = WarBoardPanelUI::Clean(At(g.names, k, OptString("?")).value_or(""));
    const std::string map = At(g.maps, k, OptString("")).value_or("");
    const bool isLeader = row.id == g.leader;
    std::string nameText = isLeader ? "<color=#ffd873>" + name + "</color>" : name;
    // The id follows the name smaller and greyer, as in "#42", and the player's own row gets the
    // extra word inside the same tags.
    nameText += "  <size=75%><color=#bfb39b>#" + std::to_string(row.id);
    if (row.id == me) nameText += " · " + SocialUi::L("GROUP_YOU", "sen");
    nameText += "</color></size>";
    if (ui::Text* t = row.name.Get()) t->text = nameText;
    std::string info = isLeader ? SocialUi::L("GROUP_LEADER", "Lider") + "  " : std::string();
    if (online) {
      const std::string label = MapLabel(map);
      // An online member whose map is unknown has an empty label, and then no map text is added.
      if (!label.empty()) info += util::Format(SocialUi::L("GROUP_MAP", "Harita {0}"), label);
    } else {
      info += "<color=#9a9a9a>" + SocialUi::L("GROUP_OFFLINE", "Çevrimdışı") + "</color>";
    }
    if (ui::Text* t = row.info.Get()) t->text = info;
    if (ui::Image* d = row.dot.Get()) d->color = online ? OnlineDot : OfflineDot;
    // Only the leader sees kick buttons, and not on the leader's own row.
    if (ui::Button* kick = row.kick.Get()) kick->Owner()->SetActive(lead && row.id != me);
  }
  if (ui::Text* e = emptyText.Get()) {
    e->Owner()->SetActive(n == 0);
    e->text = SocialUi::L("GROUP_EMPTY", "Henüz bir grupta değilsin.\nYukarıya bir oyuncunun ID'sini ya da nickini yazıp davet et.");
  }
}

}  // namespace tdw
