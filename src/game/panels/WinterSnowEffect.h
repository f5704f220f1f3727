#pragma once
// Whether the winter event's snow falls on this client: the preference "Snow_Enabled"
// (integer, default 1; on only when it equals 1). The snow effect itself comes with the
// winter event's view; the settings window reads and writes this switch.
namespace tdw {

struct WinterSnowEffect {
  static constexpr const char* PrefKey = "Snow_Enabled";
  // True when the store holds 1 or there is no store to read.
  static bool Enabled();
  // Stores 1 or 0 and saves the store (a failed save is ignored).
  static void SetEnabled(bool on);
};

}  // namespace tdw
