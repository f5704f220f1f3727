/*
 * Decodes the variable-length forms: integers sized by their first byte, and strings, arrays and
 * blobs that start with a length.
 */
#include "net/NetworkReader.h"

#include "net/NetworkWriter.h"

namespace tdw::net {

uint64_t NetworkReader::ReadVarUInt() {
  uint8_t a0 = ReadByte();
  if (!ok()) return 0;
  if (a0 <= 240) return a0;
  // A cut value yields zero, not the part that arrived.
  if (a0 <= 248) {
    uint8_t a1 = ReadByte();
    // Bytes 241, 60 give 240 + 0 * 256 + 60 = 300.
    return ok() ? 240 + (static_cast<uint64_t>(a0 - 241) << 8) + a1 : 0;
  }
  if (a0 == 249) {
    uint8_t a1 = ReadByte();
    uint8_t a2 = ReadByte();
    return ok() ? 2288 + (static_cast<uint64_t>(a1) << 8) + a2 : 0;
  }
  return ReadLE(a0 - 247);  // 250: 3 bytes ... 255: 8 bytes
}

std::optional<std::string> NetworkReader::ReadString() {
  uint16_t prefix = ReadUInt16();
  // Lengths are stored plus one: prefix 0 is null, 1 is an empty string, 4 is three bytes.
  if (!ok() || prefix == 0) return std::nullopt;
  size_t n = prefix - 1u;
  if (!Need(n)) return std::nullopt;
  std::string s(reinterpret_cast<const char*>(data_.data() + pos_), n);
  pos_ += n;
  return s;
}

std::optional<uint64_t> NetworkReader::ReadArrayCount(size_t minElementBytes) {
  uint64_t n = ReadVarUInt();
  if (!ok() || n == 0) return std::nullopt;
  uint64_t count = n - 1;
  if (count > kMaxArrayCount) {
    failed_ = true;
    return std::nullopt;
  }
  // Dividing instead of multiplying cannot overflow: 20 bytes left with elements of 8 allow a
  // count of 2.
  if (minElementBytes > 0 && count > remaining() / minElementBytes) {
    failed_ = true;
    return std::nullopt;
  }
  return count;
}

std::span<const uint8_t> NetworkReader::ReadBlob() {
  uint64_t n = ReadVarUInt();
  if (!ok() || n > remaining()) {
    failed_ = true;
    return {};
  }
  return ReadBytes(static_cast<size_t>(n));
}

}  // namespace tdw::net
