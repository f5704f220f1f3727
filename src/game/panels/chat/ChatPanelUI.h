#pragma once
// The chat window: four channel tabs (general, fleet search, guild while in one, global), the
// list of lines rebuilt from the client's chat history, the input line that sends to the
// server, and the ban lock. Player lines are composed here from the sender text the server
// sends (account-id badge, guild tag, staff badge, name); everything a player typed (the
// message, the name, the tag) is escaped before it goes into markup, so a typed tag shows as
// it stands. System and whisper lines are composed by the game and keep their markup.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"
#include "game/panels/chat/ChatHistory.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine

namespace tdw::render {
class Sprite;
}

namespace tdw::ui {
class Button;
class Image;
class InputField;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace tdw::ui

namespace tdw {

class PlayerChatOnline;

class ChatPanelUI : public engine::Component {
 public:
  using ChatMessageData = tdw::ChatMessageData;

  static constexpr const char* TagColor = "#FFD700";
  static constexpr const char* SenderColor = "#4FC3F7";
  static constexpr const char* ModeratorColor = "#FF4444";
  static constexpr const char* AdminColor = "#FF9900";
  static constexpr const char* SystemSender = "__SYSTEM__";

  engine::Handle<engine::GameObject> root;
  engine::Handle<ui::Button> chatToggleButton;
  engine::Handle<ui::Image> chatToggleImage;
  std::shared_ptr<render::Sprite> chatClosedSprite, chatOpenSprite;
  engine::Handle<ui::Button> generalTabButton, fleetSearchTabButton, guildChatTabButton, globalChatTabButton;
  engine::Handle<ui::InputField> inputField;
  engine::Handle<ui::ScrollRect> scrollRect;
  engine::Handle<ui::RectTransform> messageContent;
  engine::Handle<ui::Text> messagePrefab;
  engine::Handle<ui::Button> closeButton;
  int32_t currentChannel = 0;
  engine::Handle<PlayerChatOnline> localChat;
  bool banLockActive = false;

  // The sender text split the way the server composed it.
  struct SenderParts {
    std::string badge;     // account-id digits, or empty
    std::string guildTag;  // "[TAG]", or empty
    bool admin = false, moderator = false;
    std::string name;
  };
  static SenderParts SplitSender(std::string_view sender);
  // The markup of a player line: time mark, then the name link with its decoration, ": " and
  // the message. Player texts are escaped.
  static std::string ComposePlayerLine(std::string_view sender, std::string_view message, int64_t sentAtMs);
  // "" for 0 or less, else the local "HH:mm" at 82 % and a blank.
  static std::string TimePrefix(int64_t sentAtMs);
  // A whisper's line: received (`sent` false, the whisperer's label) or its confirmation (the
  // receiver's name); the name is a link to the bare name, player text is escaped.
  static std::string ComposeWhisperLine(std::string_view labelOrName, std::string_view message, bool sent);
  // UTC now in Unix milliseconds, from the world's clock.
  static int64_t NowMs();
  // The panel of the world's scene (inactive ones too); none when there is no chat window.
  static ChatPanelUI* Find(engine::World& world);

  void AddMessage(const std::string& senderName, const std::string& message, int32_t channel, int64_t messageId,
                  int64_t sentAtMs);
  void AddSystemMessage(const std::string& text);
  void AddWhisperMessage(const std::string& text);
  void RemoveMessages(int32_t channel, std::span<const int64_t> messageIds);
  void StartWhisper(const std::string& playerName);
  void ShowBanLockScreen(const std::string& message);
  void RefreshGuildTabVisibility();
  void Toggle();
  void Show();
  void Hide();
  void SetChannel(int32_t channel);
  void SendMessageFromInput(const std::string& text);
  bool IsShown() const;
  void RefreshMessages();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void RefreshToggleImage();
  void AppendMessageLine(const std::string& sender, const std::string& message, int64_t sentAtMs);
  void AppendSystemLine(const std::string& text, int64_t sentAtMs);
  engine::GameObject* NewLine(const std::string& markup);
  void ForceScrollToBottom();
  void FocusInput();
  PlayerChatOnline* FindLocalChat();

  ViewSubscription guildChanged_;
  ViewSubscription lineShown_;
  ViewSubscription systemLineShown_;
  ViewSubscription whisperShown_;
  ViewSubscription linesRemoved_;
  ViewSubscription banLockShown_;
  bool inputFocused_ = false;
};

// Builds the chat window into the game scene's HUD: header with its four tabs, the scroll
// view with its line template, the input line, close button, resize handle and the HUD's
// chat button. Returns the existing panel when there is one.
ChatPanelUI* BuildChatPanel(engine::World& w, engine::GameObject* hud);

}  // namespace tdw
