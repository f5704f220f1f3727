#pragma once
// Writes the wire encodings: fixed-size little-endian values, compact unsigned and
// zigzag-signed integers, length-prefixed strings and count-prefixed arrays.
//
// A write that cannot be encoded (string or array over its limit) marks the writer
// failed; a failed writer is never sent (the send call logs and refuses it).
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace tdw::net {

inline constexpr size_t kMaxStringBytes = 65534;
inline constexpr uint64_t kMaxArrayCount = 16777216;

class NetworkWriter {
 public:
  NetworkWriter() { buf_.reserve(64); }

  void WriteByte(uint8_t v) { buf_.push_back(v); }
  void WriteBool(bool v) { buf_.push_back(v ? 1 : 0); }
  void WriteUInt16(uint16_t v) { WriteLE(v, 2); }
  void WriteUInt32Fixed(uint32_t v) { WriteLE(v, 4); }
  void WriteFloat(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    WriteLE(u, 4);
  }
  void WriteDouble(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    WriteLE(u, 8);
  }
  void WriteVarUInt(uint64_t v);
  void WriteVarInt(int32_t v) { WriteVarLong(v); }
  void WriteVarLong(int64_t v) {
    WriteVarUInt((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
  }
  void WriteVector2(engine::Vec2 v) { WriteFloat(v.x); WriteFloat(v.y); }
  void WriteVector3(engine::Vec3 v) { WriteFloat(v.x); WriteFloat(v.y); WriteFloat(v.z); }
  // A null string is std::nullopt.
  void WriteString(std::optional<std::string_view> s);
  // Array header: count+1, or 0 for a null array. Fails over the element limit.
  void WriteArrayCount(std::optional<uint64_t> count);
  void WriteBytes(std::span<const uint8_t> bytes) { buf_.insert(buf_.end(), bytes.begin(), bytes.end()); }
  // A length-prefixed blob (compact count, then the bytes).
  void WriteBlob(std::span<const uint8_t> bytes) {
    WriteVarUInt(bytes.size());
    WriteBytes(bytes);
  }

  void Fail() { failed_ = true; }
  bool failed() const { return failed_; }
  size_t size() const { return buf_.size(); }
  std::span<const uint8_t> data() const { return buf_; }
  const std::vector<uint8_t>& buffer() const { return buf_; }
  void Reset() { buf_.clear(); failed_ = false; }
  // Overwrites bytes already written (length prefixes filled in later).
  void PatchUInt16(size_t at, uint16_t v) {
    buf_[at] = static_cast<uint8_t>(v);
    buf_[at + 1] = static_cast<uint8_t>(v >> 8);
  }

 private:
  void WriteLE(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) buf_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  std::vector<uint8_t> buf_;
  bool failed_ = false;
};

}  // namespace tdw::net
