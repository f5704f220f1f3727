#include "game/common/SavedPasswordCrypto.h"

#include "engine/Resources.h"
#include "engine/World.h"
#include "util/Crypto.h"
#include "util/Text.h"

#ifndef TDW_SAVED_LOGIN_SALT
#define TDW_SAVED_LOGIN_SALT "Marrowkeep.StoredLogins.r7xqz"
#endif

namespace tdw {

std::string_view SavedPasswordCrypto::Salt() { return TDW_SAVED_LOGIN_SALT; }

std::string SavedPasswordCrypto::DeviceIdentifier() {
  if (auto* w = engine::World::Current()) return w->deviceIdentifier();
  return engine::SystemDeviceIdentifier();
}

std::array<uint8_t, 32> SavedPasswordCrypto::KeyFor(std::string_view deviceId) {
  std::string material(deviceId);
  material.append(Salt());
  return util::Sha256(util::AsBytes(material));
}

std::array<uint8_t, 32> SavedPasswordCrypto::Key() { return KeyFor(DeviceIdentifier()); }

std::string SavedPasswordCrypto::EncryptFor(std::string_view plain, std::string_view deviceId) {
  if (plain.empty()) return {};
  auto key = KeyFor(deviceId);
  // A fresh IV every time: the same text never gives the same stored form twice.
  std::array<uint8_t, 16> iv{};
  if (!util::FillSecureRandom(iv)) return {};
  auto cipher = util::AesCbcEncrypt(key, iv, util::AsBytes(plain));
  if (!cipher) return {};
  util::Bytes out(iv.begin(), iv.end());
  out.insert(out.end(), cipher->begin(), cipher->end());
  return util::Base64Encode(out);
}

std::string SavedPasswordCrypto::DecryptFor(std::string_view encoded, std::string_view deviceId) {
  if (encoded.empty()) return {};
  auto bytes = util::Base64Decode(encoded);
  if (!bytes || bytes->size() < 32 || (bytes->size() - 16) % 16 != 0) return {};
  auto key = KeyFor(deviceId);
  std::span<const uint8_t> all(*bytes);
  auto plain = util::AesCbcDecrypt(key, all.first(16), all.subspan(16));
  if (!plain) return {};
  // A wrong key passes the padding check about once in 256 tries; what it yields is then
  // almost never UTF-8, while every stored text was. Such bytes count as a failed decrypt.
  std::string text(plain->begin(), plain->end());
  if (!util::IsValidUtf8(text)) return {};
  return text;
}

std::string SavedPasswordCrypto::Encrypt(std::string_view plain) { return EncryptFor(plain, DeviceIdentifier()); }
std::string SavedPasswordCrypto::Decrypt(std::string_view encoded) { return DecryptFor(encoded, DeviceIdentifier()); }

}  // namespace tdw
