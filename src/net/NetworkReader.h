#pragma once
// Reads what NetworkWriter writes. Every read checks the bytes that remain; a read past
// the end or over a limit marks the reader failed and returns a zero value, and every
// later read fails too, so a caller checks ok() once after reading a whole message.
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "engine/Math.h"

namespace tdw::net {

class NetworkReader {
 public:
  NetworkReader() = default;
  explicit NetworkReader(std::span<const uint8_t> data) : data_(data) {}

  uint8_t ReadByte() {
    if (!Need(1)) return 0;
    return data_[pos_++];
  }
  // Any byte other than 0 and 1 is refused: the writer never produces it.
  bool ReadBool() {
    uint8_t b = ReadByte();
    if (b > 1) failed_ = true;
    return b == 1;
  }
  uint16_t ReadUInt16() { return static_cast<uint16_t>(ReadLE(2)); }
  uint32_t ReadUInt32Fixed() { return static_cast<uint32_t>(ReadLE(4)); }
  float ReadFloat() {
    uint32_t u = static_cast<uint32_t>(ReadLE(4));
    float f;
    std::memcpy(&f, &u, 4);
    return f;
  }
  double ReadDouble() {
    uint64_t u = ReadLE(8);
    double d;
    std::memcpy(&d, &u, 8);
    return d;
  }
  uint64_t ReadVarUInt();
  // A value that does not fit 32 bits fails the read.
  uint32_t ReadVarUInt32() {
    uint64_t v = ReadVarUInt();
    if (v > UINT32_MAX) { failed_ = true; return 0; }
    return static_cast<uint32_t>(v);
  }
  int64_t ReadVarLong() {
    uint64_t u = ReadVarUInt();
    return static_cast<int64_t>((u >> 1) ^ (~(u & 1) + 1));
  }
  int32_t ReadVarInt() {
    int64_t v = ReadVarLong();
    if (v < INT32_MIN || v > INT32_MAX) { failed_ = true; return 0; }
    return static_cast<int32_t>(v);
  }
  engine::Vec2 ReadVector2() {
    float x = ReadFloat();
    float y = ReadFloat();
    return {x, y};
  }
  engine::Vec3 ReadVector3() {
    float x = ReadFloat();
    float y = ReadFloat();
    float z = ReadFloat();
    return {x, y, z};
  }
  // std::nullopt for a null string.
  std::optional<std::string> ReadString();
  // Array header: std::nullopt for a null array. Fails when the count is over the limit
  // or larger than the bytes left could hold with elements of at least minElementBytes
  // each, so a hostile count never makes the caller allocate.
  std::optional<uint64_t> ReadArrayCount(size_t minElementBytes = 1);
  // A length-prefixed blob; the returned view points into the reader's buffer.
  std::span<const uint8_t> ReadBlob();
  std::span<const uint8_t> ReadBytes(size_t n) {
    if (!Need(n)) return {};
    auto s = data_.subspan(pos_, n);
    pos_ += n;
    return s;
  }

  bool ok() const { return !failed_; }
  void Fail() { failed_ = true; }
  size_t remaining() const { return failed_ ? 0 : data_.size() - pos_; }
  size_t position() const { return pos_; }
  bool AtEnd() const { return pos_ == data_.size(); }

 private:
  bool Need(size_t n) {
    if (failed_ || data_.size() - pos_ < n) {
      failed_ = true;
      return false;
    }
    return true;
  }
  uint64_t ReadLE(int n) {
    if (!Need(static_cast<size_t>(n))) return 0;
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(data_[pos_ + i]) << (8 * i);
    pos_ += static_cast<size_t>(n);
    return v;
  }

  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  bool failed_ = false;
};

}  // namespace tdw::net
