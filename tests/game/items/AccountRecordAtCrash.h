#pragma once
// The account record as a crash would leave it on disk at a given moment: the world's file
// writers are stalled (WriterStall), the save store is made to write the record now (as any
// of its passes, a component's flush or a shutdown may at that moment), and the text the
// stalled writer holds, else the file already on disk, is read back by key.
#include <map>
#include <string>

#include "game/common/AtomicFileUtility.h"
#include "game/common/PlayerSaveUtility.h"
#include "support/TempDir.h"

namespace tdw::test {

inline std::map<std::string, std::string> AccountRecordAtCrash(int accountId) {
  PlayerSaveUtility::PumpFlushes(true);
  const std::string path = PlayerSaveUtility::FilePath(accountId);
  std::string text;
  if (!AtomicFileUtility::TryGetPending(path, text)) text = ReadText(path);
  std::map<std::string, std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    if (auto tab = line.find('\t'); tab != std::string::npos) out[line.substr(0, tab)] = line.substr(tab + 1);
    at = end + 1;
  }
  return out;
}

inline long long RecordNumber(const std::map<std::string, std::string>& record, const std::string& key) {
  auto it = record.find(key);
  return it == record.end() ? 0 : std::stoll(it->second);
}

}  // namespace tdw::test
