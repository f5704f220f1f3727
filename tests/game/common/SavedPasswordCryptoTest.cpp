// Protection of remembered passwords: bound to the world's device, fresh IV each time,
// "" for anything that does not decrypt.
#include <gtest/gtest.h>

#include "engine/World.h"
#include "game/common/SavedPasswordCrypto.h"
#include "util/Crypto.h"

namespace tdw {
namespace {

TEST(SavedPasswordCrypto, KeyIsTheHashOfTheWorldsDeviceAndTheSalt) {
  engine::World phone(engine::WorldOptions{.deviceIdentifier = "phone-1"});
  engine::World::Scope scope(phone);
  EXPECT_EQ(SavedPasswordCrypto::DeviceIdentifier(), "phone-1");
  std::string material = "phone-1" + std::string(SavedPasswordCrypto::Salt());
  EXPECT_EQ(SavedPasswordCrypto::Key(), util::Sha256(util::AsBytes(material)));
  EXPECT_EQ(SavedPasswordCrypto::Salt().size(), 29u);
}

TEST(SavedPasswordCrypto, StoredFormRoundTripsOnItsDeviceOnly) {
  std::string stored;
  {
    engine::World phone(engine::WorldOptions{.deviceIdentifier = "phone-1"});
    engine::World::Scope scope(phone);
    stored = SavedPasswordCrypto::Encrypt("Gizli şifre ğüşiöç");
    EXPECT_NE(stored, SavedPasswordCrypto::Encrypt("Gizli şifre ğüşiöç"));  // fresh IV
    EXPECT_EQ(SavedPasswordCrypto::Decrypt(stored), "Gizli şifre ğüşiöç");
    // 16 bytes of IV + ciphertext blocks, Base64 with padding.
    EXPECT_EQ(util::Base64Decode(SavedPasswordCrypto::Encrypt("x"))->size(), 32u);
    EXPECT_EQ(util::Base64Decode(SavedPasswordCrypto::Encrypt(std::string(31, 'y')))->size(), 48u);
  }
  engine::World other(engine::WorldOptions{.deviceIdentifier = "phone-2"});
  engine::World::Scope scope(other);
  EXPECT_EQ(SavedPasswordCrypto::Decrypt(stored), "");
}

TEST(SavedPasswordCrypto, TamperedOrMalformedStoredTextsGiveEmpty) {
  engine::World phone(engine::WorldOptions{.deviceIdentifier = "phone-1"});
  engine::World::Scope scope(phone);
  std::string good = SavedPasswordCrypto::Encrypt("topsail9");
  auto bytes = *util::Base64Decode(good);
  auto longer = *util::Base64Decode(SavedPasswordCrypto::Encrypt(std::string(20, 'z')));  // 48 bytes
  // Flipping the IV's last byte flips the padding byte of the one block: never valid.
  auto flipLast = bytes;
  flipLast[15] ^= 0x5A;
  const std::string bad[] = {
      "",
      "not base64 at all!",
      good.substr(0, good.size() - 4),                                 // truncated
      util::Base64Encode(std::span<const uint8_t>(bytes).first(16)),  // IV only
      util::Base64Encode(std::span<const uint8_t>(longer).first(40)),  // not whole blocks
      util::Base64Encode(flipLast),
  };
  for (const auto& b : bad) EXPECT_EQ(SavedPasswordCrypto::Decrypt(b), "") << b;
  EXPECT_EQ(SavedPasswordCrypto::Encrypt(""), "");
}

}  // namespace
}  // namespace tdw
