/*
 * Runs the chat window and builds its object tree. BuildChatPanel assembles the widgets on an
 * inactive host and wakes it last, so that Awake finds its references when it wires the buttons
 * and event subscriptions. Incoming events go through the Add methods into ChatHistory first and,
 * while the window is shown, onto the screen; RefreshMessages redraws a channel from that history.
 * Typed lines leave through SendMessageFromInput to the local player's chat component. Both
 * directions share the open channel and the ban lock: once the lock is set, new lines are dropped
 * and nothing is sent.
 */
#include "game/panels/chat/ChatPanelUI.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <unordered_set>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/chat/ChatRules.h"
#include "game/chat/ChatTexts.h"
#include "game/chat/ChatViewEvents.h"
#include "game/chat/PlayerChatOnline.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/panels/chat/ChatLinkHandler.h"
#include "game/panels/chat/ChatPanelResizer.h"
#include "game/panels/chat/ChatTextSelection.h"
#include "game/panels/common/SocialUi.h"
#include "game/panels/common/StyledInput.h"
#include "game/panels/common/UiCopy.h"
#include "game/shell/AudioManager.h"
#include "game/shell/InputBlocker.h"
#include "game/shell/LocalizedText.h"
#include "game/shell/ServerTextTranslator.h"
#include "net/NetworkIdentity.h"
#include "render/Input.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/LayoutGroup.h"
#include "ui/Mask.h"
#include "ui/RectTransform.h"
#include "ui/RichText.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/DateFormat.h"
#include "util/Text.h"

namespace tdw {

using engine::GameObject;
using render::Color;
using ui::RectTransform;

namespace {

// The empty string needs its own test, because all_of is true for it.
bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An empty string counts as blank. The cast keeps isspace defined for UTF-8 bytes above 127, which
// are negative where char is signed.
bool IsBlank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

template <typename T>
bool OwnedByThisClient(const T* c) {
  // Either flag is enough, and null gives false.
  return c && (c->isLocalPlayer() || c->isOwned());
}

}  // namespace

// --- line composition ---

std::string ChatPanelUI::ComposeWhisperLine(std::string_view labelOrName, std::string_view message, bool sent) {
  // The name links to its bare player name; the label and the message stay plain text.
  const std::string name = "<link=\"" + ui::RichText::LinkId(ChatRules::StripTags(labelOrName)) + "\"><color=" +
                           SenderColor + ">" + ui::RichText::Escape(labelOrName) + "</color></link>";
  // The sentence is a template with {0} for the linked name, so each language can put the name
  // where its grammar needs it.
  const std::string head = sent ? ChatTexts::L("CHAT_WHISPER_SENT", "{0} oyuncusuna fısıldadın:")
                                : ChatTexts::L("CHAT_WHISPER_RECEIVED", "{0} sana fısıldadı:");
  // Only the message is escaped at this point. The head already holds the link and colour tags,
  // which escaping would turn into visible text.
  return "<color=#C85CFF>" + util::Format(head, name) + "</color> " + ui::RichText::Escape(message);
}

// Peels the decorations off the front in a fixed order: digits with an underscore, one bracketed
// tag, then a rank. For example, 12_[ABC] [MOD] Player1 gives badge 12, guildTag [ABC], the
// moderator flag and the name Player1.
ChatPanelUI::SenderParts ChatPanelUI::SplitSender(std::string_view sender) {
  SenderParts p;
  std::string_view name = sender;
  // The underscore divides only after digits: 12_Fox splits, while Red_Fox and _Fox stay whole.
  if (size_t us = sender.find('_'); us != std::string_view::npos && us >= 1 && AllDigits(sender.substr(0, us))) {
    p.badge = std::string(sender.substr(0, us));
    name = sender.substr(us + 1);
  }
  if (!name.empty() && name.front() == '[') {
    // Without a closing bracket followed by a space, the bracket stays part of the name.
    if (size_t close = name.find("] "); close != std::string_view::npos) {
      std::string_view tag = name.substr(0, close + 1);
      std::string_view rest = name.substr(close + 2);
      if (tag == "[ADMIN]") p.admin = true;
      else if (tag == "[MOD]") p.moderator = true;
      else p.guildTag = std::string(tag);
      name = rest;
    }
  }
  // A rank may also stand behind a guild tag, which the block above has taken off by now.
  if (name.starts_with("[ADMIN] ")) {
    p.admin = true;
    name.remove_prefix(8);
  } else if (name.starts_with("[MOD] ")) {
    p.moderator = true;
    name.remove_prefix(6);
  }
  p.name = std::string(name);
  return p;
}

std::string ChatPanelUI::ComposePlayerLine(std::string_view sender, std::string_view message, int64_t sentAtMs) {
  const SenderParts p = SplitSender(sender);
  const std::string name = ui::RichText::Escape(p.name);
  std::string deco;
  // The badge needs no escaping, as SplitSender lets only digits into it.
  if (!p.badge.empty()) deco += std::string("<color=") + SenderColor + ">" + p.badge + "_</color>";
  if (p.admin) deco += std::string("<color=") + AdminColor + ">[ADMIN]</color> ";
  else if (p.moderator) deco += std::string("<color=") + ModeratorColor + ">[MOD]</color> ";
  if (!IsBlank(p.guildTag)) deco += std::string("<color=") + TagColor + ">" + ui::RichText::Escape(p.guildTag) + "</color> ";
  // Admin wins when both flags are set, in the same order as the rank label above.
  const char* nameColor = p.admin ? AdminColor : p.moderator ? ModeratorColor : SenderColor;
  // The link opens before the decorations, so a click on the badge, rank or guild tag works like
  // one on the name, while the link id carries the name without them.
  return TimePrefix(sentAtMs) + "<link=\"" + ui::RichText::LinkId(name) + "\">" + deco + "<color=" + nameColor + ">" + name +
         "</color></link>: " + ui::RichText::Escape(message);
}

std::string ChatPanelUI::TimePrefix(int64_t sentAtMs) {
  // Zero and negative stamps mean that no time is known, so the line gets no clock.
  if (sentAtMs < 1) return "";
  const util::SysTime t{std::chrono::milliseconds(sentAtMs)};
  return "<color=#FFFFFF><size=82%>" + util::FormatLocal(t, "HH:mm") + "</size></color> ";
}

int64_t ChatPanelUI::NowMs() {
  if (auto* w = engine::World::Current()) return w->utc().UnixMilliseconds();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

ChatPanelUI* ChatPanelUI::Find(engine::World& world) { return world.FindObjectOfType<ChatPanelUI>(true); }

// --- life ---

void ChatPanelUI::Awake() {
  ChatHistory::Ensure();
  if (auto* b = chatToggleButton.Get()) b->onClick.AddListener([this] { Toggle(); });
  if (auto* b = closeButton.Get()) b->onClick.AddListener([this] { Hide(); });
  const std::pair<engine::Handle<ui::Button>*, int32_t> tabs[] = {
      {&generalTabButton, 0}, {&fleetSearchTabButton, 1}, {&guildChatTabButton, 2}, {&globalChatTabButton, 3}};
  // Each listener holds its own copy of the channel number, because the loop variable is gone by
  // the time a tab is clicked.
  for (auto [tab, channel] : tabs)
    if (auto* b = tab->Get()) b->onClick.AddListener([this, ch = channel] { SetChannel(ch); });
  if (auto* in = inputField.Get()) {
    // Otherwise focusing a half-typed line, as a tab switch does, would select it and the next key
    // would replace it.
    in->onFocusSelectAll = false;
    in->onSubmit.AddListener([this](const std::string& s) { SendMessageFromInput(s); });
  }
  // The close button keeps its size and sits 8 units from the right edge.
  if (auto* c = closeButton.Get(); c && RectTransform::Of(c->Owner())) {
    RectTransform* rt = RectTransform::Of(c->Owner());
    // The size is read before the anchors change, since they affect it. Where the layout has not
    // run yet and gives 0, sizeDelta stands in.
    const engine::Vec2 laid = rt->size();
    const engine::Vec2 size{laid.x > 0 ? laid.x : rt->sizeDelta.x, laid.y > 0 ? laid.y : rt->sizeDelta.y};
    rt->anchorMin.x = rt->anchorMax.x = 1;
    rt->pivot.x = 1;
    rt->anchoredPosition.x = -8;
    rt->sizeDelta = size;
  }
  if (auto* g = globalChatTabButton.Get())
    if (auto* label = g->Owner()->GetComponentInChildren<ui::Text>(true)) label->text = "Global";
  // The callbacks capture this, so each subscription is kept in a member and reset in OnDestroy; a
  // new one needs the same.
  guildChanged_ = ViewEvent<LocalGuildChanged>::Subscribe(world(), [this](const LocalGuildChanged&) {
    RefreshGuildTabVisibility();
  });
  lineShown_ = ViewEvent<ChatLineShown>::Subscribe(world(), [this](const ChatLineShown& e) {
    AddMessage(e.senderLabel, e.message, e.channel, e.messageId, e.sentAtMs);
  });
  systemLineShown_ = ViewEvent<ChatSystemLineShown>::Subscribe(
      world(), [this](const ChatSystemLineShown& e) { AddSystemMessage(e.text); });
  whisperShown_ = ViewEvent<ChatWhisperShown>::Subscribe(world(), [this](const ChatWhisperShown& e) {
    AddWhisperMessage(ComposeWhisperLine(e.labelOrName, e.message, e.sent));
  });
  linesRemoved_ = ViewEvent<ChatLinesRemoved>::Subscribe(
      world(), [this](const ChatLinesRemoved& e) { RemoveMessages(e.channel, e.messageIds); });
  banLockShown_ = ViewEvent<ChatBanLockShown>::Subscribe(
      world(), [this](const ChatBanLockShown& e) { ShowBanLockScreen(e.message); });
  // Starting closed through Hide also sets the toggle's picture.
  Hide();
}

void ChatPanelUI::OnDestroy() {
  guildChanged_.Reset();
  lineShown_.Reset();
  systemLineShown_.Reset();
  whisperShown_.Reset();
  banLockShown_.Reset();
  linesRemoved_.Reset();
  // If the panel goes while its input line has the keyboard, no later Update would clear the flag
  // and the game's keys would stay quiet.
  if (inputFocused_) InputBlocker::SetTypingIn(world(), false);
}

void ChatPanelUI::Update() {
  // The game's keys stay quiet while the input line has the keyboard.
  // Only the input line's own gain and loss of the keyboard move the flag; other fields set it too.
  if (auto* in = inputField.Get(); in && in->isFocused() != inputFocused_) {
    inputFocused_ = in->isFocused();
    InputBlocker::SetTypingIn(world(), inputFocused_);
  }
  // The focus check above comes before this return, so a focus lost by closing the window is still
  // noticed.
  if (!IsShown()) return;
  auto& input = render::Input::Of(world());
  if (auto* in = inputField.Get(); in && (input.GetKeyDown(render::Key::Return) || input.GetKeyDown(render::Key::KeypadEnter))) {
    // Enter brings the keyboard back to the input line while the window is open.
    if (!in->isFocused()) FocusInput();
    in->SetCaretPosition(in->caretPosition());
  }
  // While the input line is focused the shortcut belongs to the field, so the selection in the
  // chat lines is not copied.
  if (input.control() && input.GetKeyDown(render::Key::C) && !(inputField.Get() && inputField->isFocused()))
    ChatTextSelection::CopyActiveSelectionToClipboard();
}

// Looks at the whole hierarchy, so a window whose parent is switched off does not count as shown,
// even if its own switch is on.
bool ChatPanelUI::IsShown() const { return root.Get() && root->activeInHierarchy(); }

// --- showing ---

void ChatPanelUI::Show() {
  // The root is switched on first, because FocusInput skips an inactive field. The redraw below
  // picks up lines that went only into the history while the window was hidden.
  if (auto* r = root.Get()) r->SetActive(true);
  UIAudioManager::PlayOpen();
  RefreshGuildTabVisibility();
  RefreshMessages();
  FocusInput();
}

void ChatPanelUI::Hide() {
  if (auto* r = root.Get()) r->SetActive(false);
  UIAudioManager::PlayClose();
  RefreshToggleImage();
}

void ChatPanelUI::Toggle() {
  // Tests the root's own switch, unlike IsShown, so a click reverses the last Show or Hide even
  // under an inactive parent.
  if (root.Get() && root->activeSelf()) Hide();
  else Show();
}

void ChatPanelUI::RefreshToggleImage() {
  auto* img = chatToggleImage.Get();
  if (!img) return;
  img->sprite = root.Get() && root->activeSelf() ? chatOpenSprite : chatClosedSprite;
}

void ChatPanelUI::RefreshGuildTabVisibility() {
  bool inGuild = false;
  for (auto* g : world().FindObjectsOfType<PlayerGuildOnline>(true)) {
    // The first guild component of this client decides. If none is found, the player counts as
    // being in no guild.
    if (!OwnedByThisClient(g)) continue;
    inGuild = g->guildId.Value() > 0;
    break;
  }
  if (auto* tab = guildChatTabButton.Get()) tab->Owner()->SetActive(inGuild);
  // When the guild tab disappears its channel must be left too, or typed lines would still be sent
  // to it with no tab marking it.
  if (!inGuild && currentChannel == 2) SetChannel(0);
  RefreshToggleImage();
}

void ChatPanelUI::SetChannel(int32_t channel) {
  currentChannel = channel;
  RefreshMessages();
  FocusInput();
}

void ChatPanelUI::FocusInput() {
  auto* in = inputField.Get();
  // The ban lock clears interactable, so after it neither Show nor a tab switch can give the line
  // the keyboard again.
  if (!in || !in->isActiveAndEnabled() || !in->interactable) return;
  in->ActivateInputField();
}

// --- lines ---

void ChatPanelUI::RefreshMessages() {
  auto* content = messageContent.Get();
  if (!content || !messagePrefab.Get()) return;
  // The loop runs over a copy, because destroying a child changes the list it would be walking.
  // The old lines go at once, so they do not count in the layout forced further down.
  for (GameObject* child : std::vector<GameObject*>(content->Owner()->children())) world().DestroyImmediate(child);
  if (auto* history = ChatHistory::Ensure()) {
    for (const ChatMessageData& m : history->ListOf(currentChannel)) {
      // Lines under SystemSender are stored as finished markup, whispers among them, and so bypass
      // ComposePlayerLine, which would escape their tags.
      if (m.sender == SystemSender) AppendSystemLine(m.message, m.sentAtMs);
      else AppendMessageLine(m.sender, m.message, m.sentAtMs);
    }
  }
  ForceScrollToBottom();
}

GameObject* ChatPanelUI::NewLine(const std::string& markup) {
  auto* tpl = messagePrefab.Get();
  auto* content = messageContent.Get();
  if (!tpl || !content) return nullptr;
  GameObject* line = UiCopy::Copy(tpl->Owner(), content->Owner(), "ChatLine");
  if (!line) return nullptr;
  // The template is kept inactive, so its copy has to be switched on.
  line->SetActive(true);
  auto* text = line->GetComponent<ui::Text>();
  text->richText = true;
  text->text = markup;
  text->alignment = ui::TextAnchor::UpperLeft;
  text->enableWordWrapping = true;
  text->overflow = ui::TextOverflow::Overflow;
  // The line must take pointer hits for its link handler and text selection to work.
  text->raycastTarget = true;
  // Anchors at both sides with zero side offsets make the line follow the window's width, and its
  // wrapping with it; the vertical offsets are kept.
  if (auto* rt = RectTransform::Of(line)) {
    rt->anchorMin.x = 0;
    rt->anchorMax.x = 1;
    rt->pivot = {0, 0.5f};
    rt->SetOffsetMin({0, rt->offsetMin().y});
    rt->SetOffsetMax({0, rt->offsetMax().y});
  }
  line->AddComponent<ChatLinkHandler>()->chat = this;
  line->AddComponent<ChatTextSelection>();
  return line;
}

void ChatPanelUI::AppendMessageLine(const std::string& sender, const std::string& message, int64_t sentAtMs) {
  if (!messagePrefab.Get()) return;
  NewLine(ComposePlayerLine(sender, message, sentAtMs));
  ForceScrollToBottom();
}

void ChatPanelUI::AppendSystemLine(const std::string& text, int64_t sentAtMs) {
  if (!messagePrefab.Get() || !messageContent.Get()) return;
  NewLine(TimePrefix(sentAtMs) + text);
  ForceScrollToBottom();
}

void ChatPanelUI::ForceScrollToBottom() {
  auto* sr = scrollRect.Get();
  if (!sr) return;
  // The first pass gives a new line its height, so that position 0, the bottom, is measured on the
  // grown content. The second pass lays the list out at the new position.
  ui::Canvas::ForceUpdateCanvases(world());
  sr->SetVerticalNormalizedPosition(0);
  ui::Canvas::ForceUpdateCanvases(world());
}

// --- incoming ---

void ChatPanelUI::AddMessage(const std::string& senderName, const std::string& message, int32_t channel,
                             int64_t messageId, int64_t sentAtMs) {
  if (banLockActive) return;
  // The missing time is filled in before the line is stored, so a later redraw shows the same
  // minute as the first display.
  if (sentAtMs < 1) sentAtMs = NowMs();
  if (auto* h = ChatHistory::Ensure()) h->Add(channel, {senderName, message, messageId, sentAtMs});
  // A line for another channel is only stored here; it is drawn once RefreshMessages runs for that
  // channel.
  if (IsShown() && channel == currentChannel) AppendMessageLine(senderName, message, sentAtMs);
}

void ChatPanelUI::AddSystemMessage(const std::string& text) {
  if (banLockActive) return;
  const std::string shown = ServerTextTranslator::Translate(text);
  // System lines are kept in list 0 whichever tab is open. Id 0 keeps RemoveByIds from taking
  // them, and time 0 leaves out the clock.
  if (auto* h = ChatHistory::Ensure()) h->Add(0, {SystemSender, shown, 0, 0});
  if (IsShown()) AppendSystemLine(shown, 0);
}

void ChatPanelUI::AddWhisperMessage(const std::string& text) {
  if (banLockActive) return;
  const int64_t now = NowMs();
  // A whisper has no channel of its own and joins the list of the tab open when it arrives.
  if (auto* h = ChatHistory::Ensure()) h->Add(currentChannel, {SystemSender, text, 0, now});
  if (IsShown()) AppendSystemLine(text, now);
}

void ChatPanelUI::RemoveMessages(int32_t channel, std::span<const int64_t> messageIds) {
  if (messageIds.empty()) return;
  auto* h = ChatHistory::Ensure();
  if (!h) return;
  const std::unordered_set<int64_t> ids(messageIds.begin(), messageIds.end());
  // RemoveByIds has to stand first in the condition: the history must lose the lines even when the
  // window is hidden or shows another channel.
  if (h->RemoveByIds(channel, ids) && IsShown() && channel == currentChannel) RefreshMessages();
}

void ChatPanelUI::ShowBanLockScreen(const std::string& message) {
  banLockActive = true;
  if (auto* h = ChatHistory::Ensure()) {
    // The ban message goes straight into the emptied history, because AddSystemMessage would
    // already refuse it under the lock.
    h->ClearAll();
    h->Add(currentChannel, {SystemSender, message, 0, 0});
  }
  if (auto* in = inputField.Get()) {
    in->SetTextWithoutNotify("");
    in->DeactivateInputField();
    in->interactable = false;
  }
  if (IsShown()) RefreshMessages();
}

void ChatPanelUI::StartWhisper(const std::string& playerName) {
  auto* in = inputField.Get();
  if (!in || IsBlank(playerName)) return;
  in->SetText("/w " + playerName + " ");
  FocusInput();
  // The caret counts characters, not bytes, so the text is decoded first: "/w Şah1 " has 8
  // characters in 9 bytes.
  in->SetCaretPosition(static_cast<int>(util::DecodeUtf8(in->text()).size()));
}

// --- sending ---

PlayerChatOnline* ChatPanelUI::FindLocalChat() {
  // The component found once is reused until it is destroyed, which saves a search through the
  // world's objects for each line sent.
  if (auto* c = localChat.Get(); c && !c->Destroyed()) return c;
  for (auto* c : world().FindObjectsOfType<PlayerChatOnline>(true))
    if (OwnedByThisClient(c)) {
      localChat = c;
      return c;
    }
  return nullptr;
}

void ChatPanelUI::SendMessageFromInput(const std::string& text) {
  if (banLockActive) return;
  const std::string line{util::Trim(text)};
  // A line of nothing but white space is not sent and stays in the field.
  if (line.empty()) return;
  if (auto* chat = FindLocalChat()) chat->SendChatMessage(line, currentChannel);
  if (auto* in = inputField.Get()) {
    // The field is emptied without raising its change event, then focused again so that the next
    // line can be typed right away.
    in->SetTextWithoutNotify("");
    FocusInput();
    in->SetCaretPosition(0);
  }
}

// --- the scene's window ---

namespace {

constexpr Color kWindow{0.06f, 0.05f, 0.04f, 1};
constexpr Color kHeader{0.12f, 0.09f, 0.06f, 0.92f};
constexpr Color kTab{0.24f, 0.18f, 0.11f, 1};
constexpr float kWinW = 520, kWinH = 300, kHeaderH = 30, kInputH = 30;

RectTransform* Rect(engine::World& w, const std::string& name, GameObject* parent) {
  return RectTransform::Of(ui::CreateUiObject(w, name, parent));
}

ui::Text* LabelIn(engine::World& w, GameObject* parent, const std::string& text, float size) {
  auto* rt = Rect(w, "Label", parent);
  rt->Stretch(2, 0, 2, 0);
  auto* t = rt->gameObject().AddComponent<ui::Text>();
  t->text = text;
  t->fontSize = size;
  t->fontStyle = ui::FontStyle::Bold;
  t->alignment = ui::TextAnchor::MiddleCenter;
  t->color = Color::FromBytes(255, 236, 170);
  t->enableWordWrapping = false;
  // Pointer hits pass through the label to the button's image behind it.
  t->raycastTarget = false;
  return t;
}

ui::Button* HeaderButton(engine::World& w, GameObject* header, const std::string& name, const std::string& label,
                         float x, float width) {
  auto* rt = Rect(w, name, header);
  // With anchor and pivot at the left middle, x counts from the header's left edge and the height
  // of 24 leaves 3 units above and below.
  rt->anchorMin = rt->anchorMax = {0, 0.5f};
  rt->pivot = {0, 0.5f};
  rt->anchoredPosition = {x, 0};
  rt->sizeDelta = {width, kHeaderH - 6};
  auto* img = rt->gameObject().AddComponent<ui::Image>();
  img->color = kTab;
  auto* b = rt->gameObject().AddComponent<ui::Button>();
  b->targetGraphic = img;
  LabelIn(w, &rt->gameObject(), label, 14);
  return b;
}

}  // namespace

ChatPanelUI* BuildChatPanel(engine::World& w, GameObject* hud) {
  engine::World::Scope scope(w);
  if (!hud) return nullptr;
  // A repeated call returns the panel already in the world instead of building another.
  if (auto* existing = ChatPanelUI::Find(w)) return existing;

  GameObject* host = ui::CreateUiObject(w, "ChatPanel", hud);
  RectTransform::Of(host)->Stretch();
  host->SetActive(false);  // the panel wakes with its references in place
  auto* panel = host->AddComponent<ChatPanelUI>();

  // The window stands at the left above the ship's combat figures (which reach 188 units up);
  // it grows right and up.
  auto* win = Rect(w, "ChatWindow", host);
  // The resizer changes only sizeDelta; with anchor and pivot both in the bottom left corner, that
  // corner stays in place.
  win->anchorMin = win->anchorMax = {0, 0};
  win->pivot = {0, 0};
  win->anchoredPosition = {16, 200};
  win->sizeDelta = {kWinW, kWinH};
  win->gameObject().AddComponent<ui::Image>()->color = kWindow;
  GameObject* r = &win->gameObject();
  panel->root = r;

  // ChatPanelResizer finds this object by the name Header and its tabs by Tab in their names, so
  // renaming them would stop the tabs from following the width.
  auto* header = Rect(w, "Header", r);
  header->anchorMin = {0, 1};
  header->anchorMax = {1, 1};
  header->pivot = {0.5f, 1};
  header->sizeDelta = {0, kHeaderH};
  header->gameObject().AddComponent<ui::Image>()->color = kHeader;
  GameObject* h = &header->gameObject();
  // The tabs stand 4 units apart: this one ends at 6 + 96 = 102 and the next starts at 106.
  panel->generalTabButton = HeaderButton(w, h, "GeneralTab", {}, 6, 96);
  panel->fleetSearchTabButton = HeaderButton(w, h, "FleetSearchTab", {}, 106, 110);
  panel->guildChatTabButton = HeaderButton(w, h, "GuildTab", {}, 220, 96);
  LocalizedText::Keep(panel->generalTabButton.Get(), "CHAT_TAB_GENERAL", "Genel");
  LocalizedText::Keep(panel->fleetSearchTabButton.Get(), "CHAT_TAB_FLEET", "Filo Arama");
  LocalizedText::Keep(panel->guildChatTabButton.Get(), "CHAT_TAB_GUILD", "Lonca");
  panel->globalChatTabButton = HeaderButton(w, h, "GlobalTab", "Global", 320, 96);
  // The x of 0 is provisional, as Awake moves this button to the right edge.
  panel->closeButton = HeaderButton(w, h, "CloseButton", "X", 0, 24);

  // The list: a masked viewport over a column of lines that grows with them.
  auto* view = Rect(w, "ScrollView", r);
  // The bottom margin of 40 holds the input line, which reaches from 6 to 36, and a gap of 4; the
  // top margin of 34 clears the header by 4.
  view->Stretch(6, kInputH + 10, 6, kHeaderH + 4);
  auto* sr = view->gameObject().AddComponent<ui::ScrollRect>();
  sr->horizontal = false;
  sr->movementType = ui::MovementType::Clamped;
  auto* viewport = Rect(w, "Viewport", &view->gameObject());
  viewport->Stretch();
  viewport->gameObject().AddComponent<ui::RectMask2D>();
  auto* content = Rect(w, "Content", &viewport->gameObject());
  // The column hangs from the viewport's top edge and grows downwards, with its height set by the
  // size fitter.
  content->anchorMin = {0, 1};
  content->anchorMax = {1, 1};
  content->pivot = {0, 1};
  content->sizeDelta = {0, 0};
  auto* column = content->gameObject().AddComponent<ui::VerticalLayoutGroup>();
  column->spacing = 2;
  column->padding = {4, 4, 2, 2};
  column->childControlHeight = true;
  column->childControlWidth = true;
  // Without this, a few lines would be spread over spare height instead of standing close
  // together.
  column->childForceExpandHeight = false;
  column->childForceExpandWidth = true;
  auto* fit = content->gameObject().AddComponent<ui::ContentSizeFitter>();
  fit->verticalFit = ui::FitMode::PreferredSize;
  sr->content = content;
  sr->viewport = viewport;
  panel->scrollRect = sr;
  panel->messageContent = content;

  // The line template: light text that allows markup; hidden, each line copies it.
  auto* tplRt = Rect(w, "MessageTemplate", r);
  tplRt->sizeDelta = {kWinW - 20, 20};
  auto* tpl = tplRt->gameObject().AddComponent<ui::Text>();
  tpl->fontSize = 15;
  tpl->color = Color::FromBytes(235, 228, 210);
  tpl->richText = true;
  tpl->enableWordWrapping = true;
  tpl->outlineWidth = 1;
  tpl->outlineColor = Color::FromBytes(10, 8, 4);
  tplRt->gameObject().SetActive(false);
  panel->messagePrefab = tpl;

  ui::InputField* in = StyledInput::Make(r, "ChatInput", {kWinW - 12, kInputH}, 250, tpl);
  if (auto* irt = RectTransform::Of(&in->gameObject())) {
    irt->anchorMin = {0, 0};
    irt->anchorMax = {1, 0};
    irt->pivot = {0.5f, 0};
    irt->anchoredPosition = {0, 6};
    // Between the two side anchors a width of -12 means 6 units free on each side, whatever the
    // window's width.
    irt->sizeDelta = {-12, kInputH};
  }
  if (auto* ph = dynamic_cast<ui::Text*>(in->placeholder.Get()))
    LocalizedText::Keep(ph, "CHAT_INPUT_PLACEHOLDER", "Mesaj yaz...");
  panel->inputField = in;

  // The resize handle in the top right corner.
  auto* handle = Rect(w, "ResizeHandle", r);
  handle->anchorMin = handle->anchorMax = {1, 1};
  handle->pivot = {1, 1};
  handle->anchoredPosition = {0, 0};
  handle->sizeDelta = {14, 14};
  auto* grip = handle->gameObject().AddComponent<ui::Image>();
  grip->color = Color::FromBytes(196, 154, 86, 220);
  // The target is left unset: the resizer's Awake takes the handle's parent, which is the window.
  handle->gameObject().AddComponent<ChatPanelResizer>();

  // The HUD's chat button: the one the scene has (the top bar's), else one of its own. Its
  // picture is the button's "Icon", which the menu strip hides when it makes the button a tab.
  GameObject* toggle = hud->FindInChildren("ChatButton");
  if (!toggle) {
    auto* trt = Rect(w, "ChatButton", hud);
    trt->Place({0, 0}, {16, 420}, {40, 32});
    trt->pivot = {0, 0};
    toggle = &trt->gameObject();
    toggle->AddComponent<ui::Image>();
  }
  auto* toggleButton = toggle->GetComponent<ui::Button>();
  // A button the scene already has keeps its own target graphic.
  if (!toggleButton) {
    toggleButton = toggle->AddComponent<ui::Button>();
    toggleButton->targetGraphic = toggle->GetComponent<ui::Image>();
  }
  GameObject* iconObj = toggle->FindChild("Icon");
  // Without an Icon child the button's own image carries the picture. Either may be missing, which
  // RefreshToggleImage and the test below allow for.
  ui::Image* toggleImg = iconObj ? iconObj->GetComponent<ui::Image>() : toggle->GetComponent<ui::Image>();
  panel->chatToggleButton = toggleButton;
  panel->chatToggleImage = toggleImg;
  panel->chatOpenSprite = render::PixelSprite::LoadPicture("TopBarMenu/chat_bubble_active");
  panel->chatClosedSprite = render::PixelSprite::LoadPicture("TopBarMenu/chat_bubble_passive");
  // The tint and aspect change only if the closed picture has loaded; otherwise the image keeps
  // its look.
  if (toggleImg && panel->chatClosedSprite) {
    toggleImg->color = Color::White();
    toggleImg->preserveAspect = true;
  }

  // This has to stay last, because Awake wires only the buttons and input line assigned by then.
  host->SetActive(true);
  return panel;
}

}  // namespace tdw
