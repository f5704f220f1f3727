/*
 * Encrypts a text for storage under a key bound to this device, and reads it back. The key is the
 * SHA-256 of the device identifier followed by Salt, and the stored form is Base64 of a 16-byte IV
 * followed by the AES-CBC ciphertext. Changing the identifier, Salt or this layout makes stored
 * texts unreadable. Failures give an empty string, the same result as empty input.
 */
#include "game/panels/SavedPasswordCrypto.h"

#include <unistd.h>

#include <fstream>

#include "util/Crypto.h"

namespace tdw {

namespace {

std::string FirstLine(const char* path) {
  // A file that cannot be opened leaves the line empty, which sends DeviceIdentifier on to its
  // next source.
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

}  // namespace

// The order of sources is part of the key: the first non-empty one wins, so reordering them can
// change the identifier on an existing device.
std::string SavedPasswordCrypto::DeviceIdentifier() {
  for (const char* p : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::string id = FirstLine(p);
    if (!id.empty()) return id;
  }
  char host[256] = {};
  // The buffer starts zeroed and its last byte is withheld from the call, so even a name that
  // fills it stays terminated.
  if (gethostname(host, sizeof host - 1) == 0 && host[0]) return host;
  return "tidewatch-device";
}

std::array<uint8_t, 32> SavedPasswordCrypto::KeyFor(std::string_view deviceId) {
  std::string material(deviceId);
  material.append(Salt);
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
  // The shortest valid form is the IV plus one 16-byte block. 48 bytes pass as IV and two blocks;
  // 40 are refused because the rest is not whole blocks.
  if (!bytes || bytes->size() < 32 || (bytes->size() - 16) % 16 != 0) return {};
  auto key = KeyFor(deviceId);
  std::span<const uint8_t> all(*bytes);
  auto plain = util::AesCbcDecrypt(key, all.first(16), all.subspan(16));
  if (!plain) return {};
  return std::string(plain->begin(), plain->end());
}

std::string SavedPasswordCrypto::Encrypt(std::string_view plain) { return EncryptFor(plain, DeviceIdentifier()); }
std::string SavedPasswordCrypto::Decrypt(std::string_view encoded) { return DecryptFor(encoded, DeviceIdentifier()); }

}  // namespace tdw
