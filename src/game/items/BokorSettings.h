#pragma once
// The voodoo crates' switch: the "enabled" flag of the data resource
// "Bokor/BokorSettings.json", read once per world; off when the resource is missing.
namespace tdw {

class BokorSettings {
 public:
  static bool Enabled();
  static void ResetCache();
};

}  // namespace tdw
