#pragma once
// Protection of remembered logins and the saved bearer token in the client's preferences:
// AES-256-CBC with a key bound to this device, so a copied preferences file is useless
// elsewhere. "" is the only failure signal; nothing here throws or logs.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tdw {

class SavedPasswordCrypto {
 public:
  // Appended to the device identifier before hashing. A setting of the client build
  // (CMake cache variable TDW_SAVED_LOGIN_SALT); builds that must read each other's stored
  // logins use the same value.
  static std::string_view Salt();

  // Key of the current world's device (the machine's when no world is current).
  static std::array<uint8_t, 32> Key();
  static std::array<uint8_t, 32> KeyFor(std::string_view deviceId);
  static std::string Encrypt(std::string_view plain);
  static std::string Decrypt(std::string_view encoded);
  // The same with an explicit device identifier (tests, tools).
  static std::string EncryptFor(std::string_view plain, std::string_view deviceId);
  static std::string DecryptFor(std::string_view encoded, std::string_view deviceId);
  // The current world's device identifier, else the machine's.
  static std::string DeviceIdentifier();
};

}  // namespace tdw
