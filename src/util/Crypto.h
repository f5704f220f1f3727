#pragma once
// Hashes, AES, secure random bytes and Base64 on OpenSSL. Nothing here throws; failures
// come back as nullopt (bad input) or abort (a broken random generator must never hand out
// predictable keys).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tdw::util {

using Bytes = std::vector<uint8_t>;

inline std::span<const uint8_t> AsBytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

std::array<uint8_t, 32> Sha256(std::span<const uint8_t> data);
std::array<uint8_t, 20> Sha1(std::span<const uint8_t> data);
// Lower-case hexadecimal digests.
std::string Sha256Hex(std::span<const uint8_t> data);
std::string Sha1Hex(std::span<const uint8_t> data);
inline std::string Sha256Hex(std::string_view s) { return Sha256Hex(AsBytes(s)); }
inline std::string Sha1Hex(std::string_view s) { return Sha1Hex(AsBytes(s)); }
// Lower-case hexadecimal of any bytes.
std::string HexLower(std::span<const uint8_t> data);

// AES in CBC mode with PKCS#7 padding; the key size picks AES-128/192/256 (16/24/32 bytes)
// and the IV is 16 bytes. nullopt for a wrong key or IV size, and on decryption for a
// ciphertext that is empty, not whole blocks, or whose padding does not check out.
std::optional<Bytes> AesCbcEncrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                   std::span<const uint8_t> plain);
std::optional<Bytes> AesCbcDecrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                   std::span<const uint8_t> cipher);

// Bytes from the operating system's cryptographic generator.
bool FillSecureRandom(std::span<uint8_t> out);
Bytes SecureRandomBytes(size_t count);  // aborts if the generator fails

// Standard Base64 with "=" padding and no line breaks.
std::string Base64Encode(std::span<const uint8_t> data);
inline std::string Base64Encode(std::string_view s) { return Base64Encode(AsBytes(s)); }
// Strict standard Base64: blanks (space, tab, CR, LF) are skipped, padding must be right,
// anything else gives nullopt.
std::optional<Bytes> Base64Decode(std::string_view text);
// URL-safe Base64: "-" and "_" instead of "+" and "/", no padding.
std::string Base64UrlEncode(std::span<const uint8_t> data);

// Equality that takes the same time wherever the texts differ (tokens, keys).
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace tdw::util
