#pragma once
// The referral window of the local player, built in code when the local player's invite
// component starts, over the top bar's canvas and opened by its own top-bar button: the
// player's invite code with copy and share buttons, the counted friends against the last
// tier's goal, one row per reward tier with its claim button, the invited friends, and at the
// bottom either the strip in which a new account enters a friend's code or the line naming
// who invited this account. A new account in its entry window sees it open by itself once per
// code and device, after the login calendar. One per client world.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/World.h"
#include "game/invite/InviteDatabase.h"
#include "render/Color.h"

namespace tdw::engine {
class GameObject;
}
namespace tdw::ui {
class Button;
struct Font;
class Image;
class InputField;
class Text;
}  // namespace tdw::ui

namespace tdw {

class PlayerInviteOnline;

class InvitePanelUI : public engine::Component, public engine::WorldSingleton<InvitePanelUI> {
 public:
  static constexpr float W = 820, H = 640, BarW = 760;
  static constexpr int MaxRows = 8;
  static constexpr double StatusSeconds = 8;
  static constexpr double ConfirmPauseSeconds = 1.5;
  static constexpr double PromptEarliestSeconds = 4;
  static constexpr double PromptAfterRewardSeconds = 1.5;
  static constexpr double PromptWithoutRewardSeconds = 20;
  static constexpr double PromptGiveUpSeconds = 300;
  static constexpr int MaxCodeChars = 12;
  static constexpr const char* PromptedKeyPrefix = "InvitePrompted_";

  static constexpr render::Color Gold{1, 0.85f, 0.45f, 1};
  static constexpr render::Color Cream{0.95f, 0.9f, 0.8f, 1};
  static constexpr render::Color Wood{0.16f, 0.1f, 0.05f, 0.97f};
  static constexpr render::Color DarkPanel{0.05f, 0.04f, 0.03f, 0.92f};
  static constexpr render::Color RowColor{0.3f, 0.17f, 0.08f, 0.92f};
  static constexpr render::Color Green{0.55f, 0.95f, 0.45f, 1};
  static constexpr render::Color Bad{1, 0.55f, 0.45f, 1};
  static constexpr render::Color ClaimedRow{0.14f, 0.24f, 0.1f, 0.92f};
  static constexpr render::Color ClaimableRow{0.55f, 0.36f, 0.12f, 0.95f};

  // What the window keeps per client world beside its object.
  struct Shared {
    bool dirty = false;
    // Copying and sharing only record their text (the load-test bot sets it).
    bool testNoOpenUrl = false;
    std::string lastCopied;
    std::string lastShareUrl;
  };
  static Shared& State(engine::World& world);

  struct TierRow {
    engine::Handle<ui::Image> bg;
    engine::Handle<ui::Text> title, reward, buttonText;
    engine::Handle<ui::Button> button;
  };

  // ---- the layout's numbers ----
  struct RowLayout {
    int rows = 0;
    float pitch = 56, height = 50, button = 30;
  };
  static RowLayout Rows(int tierCount);
  // The progress fill's fraction: counted over the goal (at least 1), within 0..1.
  static float Fill(int counted, int goal);
  // The address shared with the social network: the share address and, for a local invite
  // component (its code given), "ref=" and the code after "&" or "?".
  static std::string SharedAddress(std::string_view shareUrl, std::optional<std::string_view> code);
  // Text as URI data: every byte outside the unreserved set percent-encoded (UTF-8).
  static std::string UriEscape(std::string_view text);
  static std::string MessagingLink(engine::World& world, std::string_view text);
  static std::string SocialLink(engine::World& world, std::string_view address);
  // The share hosts: deployment settings "-inviteMessagingHost" and "-inviteSocialHost".
  static std::string MessagingHost(engine::World& world);
  static std::string SocialHost(engine::World& world);
  static std::string RewardText(const InviteDatabase::Reward* reward);
  static std::string Num(int64_t n);

  // ---- the window ----
  static void InstallClientScene(engine::World& world);
  static void EnsureCreated();
  static void MarkDirty();
  static void ShowStatus(std::string_view message, bool good);
  static PlayerInviteOnline* Local();
  static std::string ShareMessage();

  bool IsOpen() const;
  void Toggle();
  void Open();
  void Close();
  void Refresh();
  void RefreshTimeLeft();
  std::string CurrentCode() const;
  ui::InputField* CodeInput() const { return codeInput.Get(); }
  void OnConfirm();
  void OnClaim(int tier);
  void OnCopy();
  void OnWhatsApp();
  void OnFacebook();
  void CopyText(const std::string& text);
  void OpenShare(const std::string& url);

  std::shared_ptr<const ui::Font> font;
  engine::Handle<engine::GameObject> root, openButton, friendContent, entryStrip, invitedStrip;
  engine::Handle<ui::Text> title, codeLabel, code, hint, progress, tiersTitle, friendsTitle, empty, status, copyLabel,
      whatsAppLabel, facebookLabel, entryLabel, timeLeft, confirmLabel, invitedText, placeholder;
  engine::Handle<ui::Image> fill;
  std::vector<TierRow> tierRows;
  std::vector<engine::Handle<ui::Text>> friendRows;
  engine::Handle<ui::InputField> codeInput;
  engine::Handle<ui::Button> confirmButton;
  double statusUntil = 0;
  double spawnTime = 0;
  double confirmBackAt = -1;
  bool prompted = false;
  bool typing = false;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Build();
  void BuildButton();
  void AutoOpen();
  ui::Text* Label(engine::GameObject* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size, float fontSize,
                  render::Color color, int align, bool bold = false);
  ui::Button* SmallButton(engine::GameObject* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                          render::Color color, engine::Handle<ui::Text>& label);
};

}  // namespace tdw
