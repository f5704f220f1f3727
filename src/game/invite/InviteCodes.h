#pragma once
// Invite codes: an account id turned into seven characters of the Crockford Base32 alphabet
// and back. Six characters carry a scrambled 30-bit value (consecutive ids give unrelated
// codes), the seventh is a check character, so a mistyped character is refused before any
// account is looked up. No state beyond the constants.
#include <cstdint>
#include <string>
#include <string_view>

namespace tdw {

class InviteCodes {
 public:
  static constexpr std::string_view Alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
  static constexpr int Length = 7;
  static constexpr int Bits = 30;
  static constexpr uint32_t Mask = (1u << Bits) - 1;
  // Frozen: codes already shared must keep decoding to the same accounts, so the scramble and
  // the check weights never change (a golden test pins them).
  static constexpr uint32_t Mul = 0x2C9277B5u & Mask;  // odd
  static constexpr uint32_t Xor = 0x15A3C96Eu & Mask;
  static constexpr int Weights[6] = {7, 11, 13, 17, 19, 23};

  static std::string Encode(int32_t accountId);
  static std::string Normalize(std::string_view raw);
  static bool TryDecode(std::string_view raw, int32_t& accountId);
  static uint32_t Inverse(uint32_t a);
};

}  // namespace tdw
