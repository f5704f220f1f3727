/*
 * Scrambles an account id by an odd multiplication modulo 2^30 and an xor, both of which can be
 * undone, and spells the result as six 5-bit characters plus a weighted check character; decoding
 * runs the same steps backwards.
 */
#include "game/invite/InviteCodes.h"

#include "util/Text.h"

namespace tdw {

uint32_t InviteCodes::Inverse(uint32_t a) {
  // An odd number is its own inverse modulo 8, and each pass doubles the correct low bits: 3, 6,
  // 12, 24, then the full 32.
  uint32_t x = a;
  for (int i = 0; i < 5; ++i) x *= 2u - a * x;
  return x;
}

std::string InviteCodes::Encode(int32_t accountId) {
  if (accountId < 1 || static_cast<uint32_t>(accountId) > Mask) return {};
  const uint32_t v = ((static_cast<uint32_t>(accountId) * Mul) & Mask) ^ Xor;
  std::string code(Length, '0');
  int sum = 0;
  for (int i = 0; i < 6; ++i) {
    const uint32_t group = (v >> (25 - 5 * i)) & 31u;
    code[i] = Alphabet[group];
    sum += Weights[i] * static_cast<int>(group);
  }
  code[6] = Alphabet[sum % 32];
  return code;
}

std::string InviteCodes::Normalize(std::string_view raw) {
  if (raw.empty()) return {};
  std::string out;
  for (char c : util::ToUpperInvariant(raw)) {
    if (c == ' ' || c == '\t' || c == '-' || c == '_') continue;
    if (c == 'I' || c == 'L') c = '1';
    else if (c == 'O') c = '0';
    out += c;
  }
  return out;
}

bool InviteCodes::TryDecode(std::string_view raw, int32_t& accountId) {
  accountId = 0;
  const std::string code = Normalize(raw);
  if (code.size() != static_cast<size_t>(Length)) return false;
  uint32_t v = 0;
  int sum = 0;
  for (int i = 0; i < 6; ++i) {
    const size_t pos = Alphabet.find(code[i]);
    if (pos == std::string_view::npos) return false;
    v = (v << 5) | static_cast<uint32_t>(pos);
    sum += Weights[i] * static_cast<int>(pos);
  }
  if (code[6] != Alphabet[sum % 32]) return false;
  static const uint32_t invMul = Inverse(Mul);
  // The inverse holds modulo 2^32, so it also holds for the 30 bits Mask keeps; the xor comes off
  // first because Encode applied it last.
  const uint32_t id = ((v ^ Xor) * invMul) & Mask;
  if (id == 0) return false;
  accountId = static_cast<int32_t>(id);
  return true;
}

}  // namespace tdw
