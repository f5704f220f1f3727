#include "game/panels/SavedPasswordCrypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <vector>

namespace tdw {

namespace {

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

std::string Base64Encode(const std::vector<uint8_t>& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
  out.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return out;
}

bool Base64Decode(std::string_view text, std::vector<uint8_t>& out) {
  if (text.empty() || text.size() % 4 != 0) return false;
  out.assign(3 * text.size() / 4, 0);
  int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return false;
  size_t pad = 0;
  if (text.back() == '=') ++pad;
  if (text.size() >= 2 && text[text.size() - 2] == '=') ++pad;
  if (static_cast<size_t>(n) < pad) return false;
  out.resize(static_cast<size_t>(n) - pad);
  return true;
}

std::string FirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

}  // namespace

std::string SavedPasswordCrypto::DeviceIdentifier() {
  for (const char* p : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::string id = FirstLine(p);
    if (!id.empty()) return id;
  }
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) == 0 && host[0]) return host;
  return "tidewatch-device";
}

std::array<uint8_t, 32> SavedPasswordCrypto::KeyFor(std::string_view deviceId) {
  std::string material(deviceId);
  material.append(Salt);
  std::array<uint8_t, 32> key{};
  unsigned int len = 0;
  EVP_Digest(material.data(), material.size(), key.data(), &len, EVP_sha256(), nullptr);
  return key;
}

std::array<uint8_t, 32> SavedPasswordCrypto::Key() { return KeyFor(DeviceIdentifier()); }

std::string SavedPasswordCrypto::EncryptFor(std::string_view plain, std::string_view deviceId) {
  if (plain.empty()) return {};
  auto key = KeyFor(deviceId);
  std::vector<uint8_t> out(16 + plain.size() + 16);
  if (RAND_bytes(out.data(), 16) != 1) return {};
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), out.data()) != 1) return {};
  int n1 = 0, n2 = 0;
  if (EVP_EncryptUpdate(ctx.get(), out.data() + 16, &n1, reinterpret_cast<const unsigned char*>(plain.data()),
                        static_cast<int>(plain.size())) != 1)
    return {};
  if (EVP_EncryptFinal_ex(ctx.get(), out.data() + 16 + n1, &n2) != 1) return {};
  out.resize(16 + static_cast<size_t>(n1 + n2));
  return Base64Encode(out);
}

std::string SavedPasswordCrypto::DecryptFor(std::string_view encoded, std::string_view deviceId) {
  if (encoded.empty()) return {};
  std::vector<uint8_t> bytes;
  if (!Base64Decode(encoded, bytes)) return {};
  if (bytes.size() < 32 || (bytes.size() - 16) % 16 != 0) return {};
  auto key = KeyFor(deviceId);
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), bytes.data()) != 1) return {};
  std::string plain(bytes.size(), '\0');
  int n1 = 0, n2 = 0;
  if (EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &n1, bytes.data() + 16,
                        static_cast<int>(bytes.size() - 16)) != 1)
    return {};
  if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + n1, &n2) != 1) return {};
  plain.resize(static_cast<size_t>(n1 + n2));
  return plain;
}

std::string SavedPasswordCrypto::Encrypt(std::string_view plain) { return EncryptFor(plain, DeviceIdentifier()); }
std::string SavedPasswordCrypto::Decrypt(std::string_view encoded) { return DecryptFor(encoded, DeviceIdentifier()); }

}  // namespace tdw
