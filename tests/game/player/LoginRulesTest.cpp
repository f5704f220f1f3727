// Rules of the token login that need no world: names, argument checks, fingerprints.
#include <gtest/gtest.h>

#include "game/player/LoginRules.h"

namespace tdw {
namespace {

TEST(LoginRules, CleanNameTrimsCutsAndDefaults) {
  EXPECT_EQ(login::CleanName(""), "Player");
  EXPECT_EQ(login::CleanName("   \t"), "Player");
  EXPECT_EQ(login::CleanName("  Anne Bonny  "), "Anne Bonny");
  EXPECT_EQ(login::CleanName("ABCDEFGHIJKLMNOPQRST"), "ABCDEFGHIJKLMNOP");
  // The cut counts letters, not bytes: each Ş takes two bytes in UTF-8, so the 16 that remain are
  // 32 bytes long.
  EXPECT_EQ(login::CleanName("ŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞ"), "ŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞ");
  // The applied login name also passes the player-name rules.
  EXPECT_EQ(login::LoginName("  Anne  Bonny "), "Anne Bonny");
  // A name that breaks the rules is replaced as a whole, not repaired: "a<b>c" does not become
  // "abc".
  EXPECT_EQ(login::LoginName("[ADMIN]Blackbeard"), "Player");
  EXPECT_EQ(login::LoginName("a<b>c"), "Player");
  EXPECT_EQ(login::LoginName("ab"), "Player");
  EXPECT_EQ(login::LoginName(""), "Player");
}

TEST(LoginRules, ArgumentsAreBoundedAndTokensCannotCarryHeaderText) {
  // An empty result means no problem. An empty token passes this check, and so do spaces around a
  // token, but a space inside one is malformed.
  EXPECT_FALSE(login::ArgumentProblem("Captain", "abcDEF123-_.~+/="));
  EXPECT_FALSE(login::ArgumentProblem("Captain", ""));
  EXPECT_FALSE(login::ArgumentProblem("Captain", "  tok  "));
  EXPECT_EQ(*login::ArgumentProblem(std::string(300, 'a'), "t"), login::reason::kNameTooLong);
  EXPECT_EQ(*login::ArgumentProblem("C", std::string(100 * 1024, 'a')), login::reason::kTokenTooLong);
  // value_or turns a wrongly accepted token into a failed comparison instead of reading an empty
  // optional.
  for (const char* bad : {"tok\r\nX-Evil: 1", "to k", "tok\x01", "tök"})
    EXPECT_EQ(login::ArgumentProblem("C", bad).value_or(""), login::reason::kTokenMalformed) << bad;
}

TEST(LoginRules, LoopbackAddresses) {
  for (const char* a : {"127.0.0.1", "127.4.5.6", "::1", "::ffff:127.0.0.1", "localhost", "memory#3"})
    EXPECT_TRUE(login::IsLoopbackAddress(a)) << a;
  for (const char* a : {"", "10.0.0.1", "192.168.1.127", "::2", "fe80::1", "128.0.0.1"})
    EXPECT_FALSE(login::IsLoopbackAddress(a)) << a;
}

TEST(LoginRules, FingerprintsAreShortAndDoNotContainTheSecret) {
  std::string fp = login::Fingerprint("secret-token-value");
  // '#' and eight more characters, the same for equal input.
  EXPECT_EQ(fp.size(), 9u);
  EXPECT_EQ(fp[0], '#');
  EXPECT_EQ(fp, login::Fingerprint("secret-token-value"));
  EXPECT_NE(fp, login::Fingerprint("secret-token-valuf"));
}

}  // namespace
}  // namespace tdw
