/*
 * Appends variable-length encodings to the buffer; a string or array count over its limit adds no
 * bytes and only sets the failed flag.
 */
#include "net/NetworkWriter.h"

namespace tdw::net {

void NetworkWriter::WriteVarUInt(uint64_t v) {
  if (v <= 240) {
    buf_.push_back(static_cast<uint8_t>(v));
  } else if (v <= 2287) {
    uint64_t d = v - 240;
    // The high bits of d are at most 7, so this byte stays within 241 to 248: 2287 gives d = 2047,
    // bytes 248 and 255.
    buf_.push_back(static_cast<uint8_t>(241 + (d >> 8)));
    buf_.push_back(static_cast<uint8_t>(d & 255));
  } else if (v <= 67823) {
    uint64_t d = v - 2288;
    buf_.push_back(249);
    buf_.push_back(static_cast<uint8_t>(d >> 8));
    buf_.push_back(static_cast<uint8_t>(d & 255));
  } else {
    int n = v < (1ull << 24) ? 3 : v < (1ull << 32) ? 4 : v < (1ull << 40) ? 5 : v < (1ull << 48) ? 6
          : v < (1ull << 56) ? 7 : 8;
    buf_.push_back(static_cast<uint8_t>(247 + n));  // 250 for 3 bytes ... 255 for 8
    WriteLE(v, n);
  }
}

void NetworkWriter::WriteString(std::optional<std::string_view> s) {
  if (!s) {
    WriteUInt16(0);
    return;
  }
  if (s->size() > kMaxStringBytes) {
    failed_ = true;
    return;
  }
  // Storing size plus one tells empty (1) from null (0); the limit keeps the sum within 16 bits.
  WriteUInt16(static_cast<uint16_t>(s->size() + 1));
  buf_.insert(buf_.end(), s->begin(), s->end());
}

void NetworkWriter::WriteArrayCount(std::optional<uint64_t> count) {
  if (!count) {
    WriteVarUInt(0);
    return;
  }
  if (*count > kMaxArrayCount) {
    failed_ = true;
    return;
  }
  WriteVarUInt(*count + 1);
}

}  // namespace tdw::net
