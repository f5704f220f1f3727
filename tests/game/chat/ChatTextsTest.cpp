// The chat's replies: the Turkish fallbacks without a localisation manager, the shipped
// table's English, and the mute reply's end in the server's local time.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/World.h"
#include "game/chat/ChatTexts.h"
#include "game/data/LocalizationManager.h"

namespace tdw {
namespace {

// Pins the process's time zone for one test.
class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneScope() {
    if (old_) setenv("TZ", old_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

TEST(ChatTexts, TheMuteReplyInTurkishWithItsEndInLocalTime) {
  ZoneScope zone("TRT-3");  // three hours east of UTC
  EXPECT_EQ(ChatTexts::BuildMuteMessage(1800000000, " ", ""),
            "<color=#FF5555>Chat cezan devam ediyor.</color>\nSebep: Belirtilmedi\nYetkili: -\nBitiş: 15.01.2027 11:00");
  EXPECT_EQ(ChatTexts::BuildMuteMessage(1800000000, "spam", "Ayla"),
            "<color=#FF5555>Chat cezan devam ediyor.</color>\nSebep: spam\nYetkili: Ayla\nBitiş: 15.01.2027 11:00");
  // An end past the clock's range shows the last date it holds, one before 1970 the epoch.
  EXPECT_NE(ChatTexts::BuildMuteMessage(INT64_MAX, "", "").find("Bitiş: 01.01.2200 02:59"), std::string::npos);
  EXPECT_NE(ChatTexts::BuildMuteMessage(INT64_MIN, "", "").find("Bitiş: 01.01.1970 03:00"), std::string::npos);
  EXPECT_EQ(ChatTexts::WhisperTargetNotFound("Kaptan"),
            "<color=#FF5555>Kaptan adlı oyuncu online değil veya bulunamadı.</color>");
  EXPECT_EQ(ChatTexts::RateLimitWarning(), "<color=#FF5555>Çok hızlı yazıyorsun, biraz yavaşla.</color>");
}

TEST(ChatTexts, TheShippedTableGivesEveryReplyInEnglish) {
  ZoneScope zone("UTC0");
  engine::WorldOptions o;
  o.dataPath = engine::SourceDataDir();
  engine::World w(o);
  engine::World::Scope s(w);
  ASSERT_TRUE(LocalizationManager::Boot(w));
  w.Step(0.02);
  LocalizationManager::Instance()->SetLanguage(GameLanguage::English);
  EXPECT_EQ(ChatTexts::BuildMuteMessage(1800000000, "", "Ayla"),
            "<color=#FF5555>Your chat ban is still running.</color>\nReason: Not given\nBy: Ayla\nEnds: 15.01.2027 08:00");
  EXPECT_EQ(ChatTexts::UsageWhisper(), "<color=#FFAA00>Usage: /w PlayerName message</color>");
  EXPECT_EQ(ChatTexts::PermissionDenied(), "<color=#FF5555>You are not allowed to use this command.</color>");
  EXPECT_EQ(ChatTexts::ProfanityRejected().find("<color=#FF5555>Your message"), 0u);
  EXPECT_EQ(ChatTexts::AutoBanReason(), "Profanity / insult (automatic)");
  EXPECT_EQ(ChatTexts::WhisperTargetNotFound("Kaptan"), "<color=#FF5555>No player named Kaptan is online or found.</color>");
  for (const char* key : {"CHAT_WHISPER_RECEIVED", "CHAT_WHISPER_SENT", "CHAT_ACTIVE_CODES", "GUILD_DESC_BANNED_WORD"})
    EXPECT_NE(ChatTexts::L(key, "-"), "-") << key;
}

}  // namespace
}  // namespace tdw
