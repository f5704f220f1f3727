/*
 * Ties the pack purchases to their queue label and file extension, and declares the reading and
 * applying of a file.
 */
#pragma once
// The web shop's pack purchases: "hesapId__paketId__benzersizID.pack" in "StarterPackQueue".
#include "game/market/GrantQueueWatcher.h"

namespace tdw {

// A forward declaration is enough, as the pack is only passed by pointer here.
struct StarterPackDefinition;

class StarterPackGrantQueueWatcher : public GrantQueueWatcher {
 public:
  std::string_view Label() const override { return "StarterPackQueue"; }
  std::string_view Extension() const override { return ".pack"; }

  static bool TryApplyToOnlinePlayer(int accountId, const StarterPackDefinition* pack);

  std::optional<GrantMeaning> Meaning(const std::filesystem::path& file) const override;

 protected:
  bool ApplyFile(const std::filesystem::path& file) override;
};

}  // namespace tdw
