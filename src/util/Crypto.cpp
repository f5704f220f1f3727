/*
 * Wraps OpenSSL's digests, AES-CBC and random generator in functions that take spans and return
 * values, and implements hexadecimal and Base64 by hand. Both AES directions share AesCbc, and
 * both hashes share Digest. Wrong input is reported as nullopt, while a failing digest, or a
 * failing generator in SecureRandomBytes, ends the process. The functions keep no state between
 * calls.
 */
#include "util/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace tdw::util {

namespace {

// Lets the unique_ptr free the context on each early return of AesCbc.
struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// N must be the digest's length in bytes, 32 for SHA-256 and 20 for SHA-1; any other value aborts
// at run time.
template <size_t N>
std::array<uint8_t, N> Digest(const EVP_MD* md, std::span<const uint8_t> data) {
  std::array<uint8_t, N> out{};
  unsigned int len = 0;
  if (EVP_Digest(data.data(), data.size(), out.data(), &len, md, nullptr) != 1 || len != N) {
    std::fputs("digest failed\n", stderr);
    std::abort();  // only a broken crypto library gets here
  }
  return out;
}

const EVP_CIPHER* AesCbcFor(size_t keySize) {
  switch (keySize) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default: return nullptr;
  }
}

std::optional<Bytes> AesCbc(bool encrypt, std::span<const uint8_t> key, std::span<const uint8_t> iv,
                            std::span<const uint8_t> in) {
  const EVP_CIPHER* cipher = AesCbcFor(key.size());
  // OpenSSL gets bare pointers for key and IV and reads as many bytes as the cipher needs, so both
  // sizes are checked here.
  if (!cipher || iv.size() != 16) return std::nullopt;
  // Encryption does accept empty input and gives one block of padding.
  if (!encrypt && (in.empty() || in.size() % 16 != 0)) return std::nullopt;
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return std::nullopt;
  if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
    return std::nullopt;
  EVP_CIPHER_CTX_set_padding(ctx.get(), 1);  // PKCS#7
  // Padding adds 1 to 16 bytes, so one extra block is enough. For 20 bytes, the update writes 16
  // and the final call 16 more, 32 in all; decrypting those gives 16 and then 4.
  Bytes out(in.size() + 16);
  int len1 = 0, len2 = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &len1, in.data(), static_cast<int>(in.size())) != 1)
    return std::nullopt;
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + len1, &len2) != 1) return std::nullopt;  // bad padding
  out.resize(static_cast<size_t>(len1 + len2));
  return out;
}

// The position of a character is its 6-bit value; DecodeChar is the inverse and must change along
// with it.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int DecodeChar(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::array<uint8_t, 32> Sha256(std::span<const uint8_t> data) { return Digest<32>(EVP_sha256(), data); }
std::array<uint8_t, 20> Sha1(std::span<const uint8_t> data) { return Digest<20>(EVP_sha1(), data); }
std::string Sha256Hex(std::span<const uint8_t> data) { return HexLower(Sha256(data)); }
std::string Sha1Hex(std::span<const uint8_t> data) { return HexLower(Sha1(data)); }

std::string HexLower(std::span<const uint8_t> data) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(data.size() * 2);
  for (uint8_t b : data) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::optional<Bytes> AesCbcEncrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                   std::span<const uint8_t> plain) {
  return AesCbc(true, key, iv, plain);
}

std::optional<Bytes> AesCbcDecrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                   std::span<const uint8_t> cipher) {
  return AesCbc(false, key, iv, cipher);
}

bool FillSecureRandom(std::span<uint8_t> out) {
  // An empty request succeeds without asking the generator.
  if (out.empty()) return true;
  return RAND_bytes(out.data(), static_cast<int>(out.size())) == 1;
}

Bytes SecureRandomBytes(size_t count) {
  Bytes out(count);
  if (!FillSecureRandom(out)) {
    std::fputs("secure random generator failed\n", stderr);
    std::abort();
  }
  return out;
}

std::string Base64Encode(std::span<const uint8_t> data) {
  std::string out;
  // Each started group of three bytes takes four characters: 4 bytes give 8.
  out.reserve((data.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    // Three bytes become one 24-bit number, cut into four 6-bit indexes: "Man" is 0x4D616E, giving
    // 19, 22, 5, 46 and so "TWFu".
    uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  size_t rest = data.size() - i;
  if (rest > 0) {
    // The missing bytes count as zero and '=' fills the group: the single byte "M" gives "TQ==",
    // two bytes give one '='.
    uint32_t v = uint32_t{data[i]} << 16;
    if (rest == 2) v |= uint32_t{data[i + 1]} << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<Bytes> Base64Decode(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') clean += c;
  if (clean.size() % 4 != 0) return std::nullopt;
  size_t padding = 0;
  if (!clean.empty() && clean.back() == '=') ++padding;
  // This counts "AB=C" as one padding character too, but the loop then allows '=' just in the last
  // place and rejects the text.
  if (clean.size() >= 2 && clean[clean.size() - 2] == '=') ++padding;
  Bytes out;
  out.reserve(clean.size() / 4 * 3);
  for (size_t i = 0; i < clean.size(); i += 4) {
    const bool last = i + 4 == clean.size();
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k) {
      char c = clean[i + k];
      int d;
      // Padding stands for zero bits, and only at the end of the last group; elsewhere DecodeChar
      // returns -1 for '='.
      if (c == '=' && last && k >= 4 - padding) d = 0;
      else if ((d = DecodeChar(c)) < 0) return std::nullopt;
      v = (v << 6) | static_cast<uint32_t>(d);
    }
    out.push_back(static_cast<uint8_t>(v >> 16));
    // Drops the bytes that padding stood for: "TQ==" decodes to 0x4D0000, of which only 0x4D is
    // kept.
    if (!(last && padding == 2)) out.push_back(static_cast<uint8_t>(v >> 8));
    if (!(last && padding >= 1)) out.push_back(static_cast<uint8_t>(v));
  }
  return out;
}

// Base64Decode does not read this form in general: it rejects '-' and '_' as well as a length that
// is not a multiple of 4.
std::string Base64UrlEncode(std::span<const uint8_t> data) {
  std::string s = Base64Encode(data);
  while (!s.empty() && s.back() == '=') s.pop_back();
  for (char& c : s) {
    if (c == '+') c = '-';
    else if (c == '/') c = '_';
  }
  return s;
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  // Texts of different length are unequal at once; the constant-time comparison applies to texts
  // of equal length and needs one common size.
  if (a.size() != b.size()) return false;
  if (a.empty()) return true;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace tdw::util
