/*
 * Keeps typed values in memory, grouped into shards that each stand for one text file, and reads
 * and writes those files. Open and SetShardRule fill shards_ from disk through Load and LoadFile,
 * getters and setters find a key's shard by asking the rule, and Save passes on the dirty shards,
 * to a registered sink or to disk through WriteShard. A key must sit in the shard its rule names,
 * since lookups search nowhere else. Calls that read or change shards take mu_ once; the private
 * helpers expect it held, because the mutex is not recursive.
 */
#include "engine/Preferences.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "engine/Log.h"
#include "engine/PreferencesSink.h"

#include <fcntl.h>
#include <unistd.h>

namespace tdw::engine {

namespace {
// One entry per line: type letter, tab, escaped key, tab, escaped value.
std::string Escape(std::string_view s) {
  // Tabs and line breaks are the format's separators, so they must not appear raw in a key or
  // value. The backslash is doubled so that a literal backslash followed by t does not read back
  // as a tab.
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}
std::string Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // A lone backslash at the end has nothing to escape and is kept. Otherwise the pair is
    // consumed together, and a letter with no special meaning stands for itself, which also turns
    // a doubled backslash into one.
    if (s[i] != '\\' || i + 1 == s.size()) { out += s[i]; continue; }
    char n = s[++i];
    out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
  }
  return out;
}
// fsync of a written file or of a folder (for the rename); false when it fails.
bool SyncPath(const std::filesystem::path& p) {
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}
std::string FloatText(float f) {
  char buf[64];
  // to_chars without a precision gives the shortest digits that read back as the same float,
  // whatever the locale: 0.1f becomes 0.1.
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, ec == std::errc() ? p : buf);
}
std::string ShardText(const std::map<std::string, std::variant<int, float, std::string>, std::less<>>& values) {
  std::string out;
  for (const auto& [k, v] : values) {
    if (auto* i = std::get_if<int>(&v)) out += "i\t" + Escape(k) + '\t' + std::to_string(*i) + '\n';
    else if (auto* f = std::get_if<float>(&v)) out += "f\t" + Escape(k) + '\t' + FloatText(*f) + '\n';
    else out += "s\t" + Escape(k) + '\t' + Escape(std::get<std::string>(v)) + '\n';
  }
  return out;
}
}  // namespace

Preferences::Preferences(std::filesystem::path file) { Open(std::move(file)); }

void Preferences::Open(std::filesystem::path file) {
  std::lock_guard lock(mu_);
  file_ = std::move(file);
  shards_.clear();
  written_ = false;
  Load();
}

std::filesystem::path Preferences::ShardFolder() const {
  auto folder = file_;
  folder += ".d";
  return folder;
}

std::filesystem::path Preferences::PathOf(const std::string& shard) const {
  return shard.empty() ? file_ : ShardFolder() / (shard + ".txt");
}

void Preferences::SetShardRule(ShardRule rule) {
  std::lock_guard lock(mu_);
  rule_ = std::move(rule);
  // written_ decides here rather than the dirty marks, because LoadFile also marks shards dirty
  // for misplaced keys when no value was set or deleted.
  if (!written_) {
    // Nothing unsaved: the files read again under the rule, so that keys already where the
    // rule wants them leave their files untouched.
    shards_.clear();
    Load();
    return;
  }
  // Unsaved values exist only in memory, so the keys are redistributed from the old map instead of
  // being read again.
  std::map<std::string, Shard, std::less<>> old;
  old.swap(shards_);
  for (auto& [name, shard] : old) {
    // The old shard keeps an entry even if all its keys leave, so that Save can rewrite or remove
    // its file. Adding further shards does not invalidate this reference, as std::map nodes stay
    // in place.
    Shard& kept = shards_[name];
    kept.dirty = kept.dirty || shard.dirty;
    for (auto& [key, value] : shard.values) {
      std::string to = ShardOf(key);
      Shard& dest = shards_[to];
      if (to != name) dest.dirty = kept.dirty = true;
      dest.values[key] = std::move(value);
    }
  }
}

void Preferences::Load() {
  LoadFile(file_);
  std::error_code ec;
  const auto folder = ShardFolder();
  if (file_.empty() || !std::filesystem::is_directory(folder, ec)) return;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.is_regular_file(ec) && entry.path().extension() == ".txt") files.push_back(entry.path());
  // Directory order is unspecified, so sorting fixes which file wins when a key occurs twice: the
  // last one read. A key in both the main file and a.txt takes its value from a.txt, as the main
  // file is read first.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) LoadFile(f);
}

void Preferences::LoadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  // Reverses PathOf: the main file is the shard with the empty name, and guild.txt gives guild.
  const std::string from = path == file_ ? std::string() : path.stem().string();
  // Creates the entry even when the file holds no usable line or its keys all belong elsewhere, so
  // the shard is known to Save.
  shards_[from];
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 3 || line[1] != '\t') continue;
    // The first raw tab after the type letter's own ends the key; tabs inside the key were escaped
    // and cannot match.
    size_t tab = line.find('\t', 2);
    if (tab == std::string::npos) continue;
    std::string key = Unescape(std::string_view(line).substr(2, tab - 2));
    std::string raw = Unescape(std::string_view(line).substr(tab + 1));
    Value value;
    switch (line[0]) {
      case 'i': {
        // from_chars leaves v untouched when it fails, so text that is no number or does not fit
        // an int loads as 0.
        int v = 0;
        std::from_chars(raw.data(), raw.data() + raw.size(), v);
        value = v;
        break;
      }
      case 'f': {
        float v = 0;
        std::from_chars(raw.data(), raw.data() + raw.size(), v);
        value = v;
        break;
      }
      case 's': value = std::move(raw); break;
      default: continue;
    }
    std::string to = ShardOf(key);
    Shard& dest = shards_[to];
    // A key in another file than its rule names moves there at the next save.
    if (to != from) dest.dirty = shards_[from].dirty = true;
    dest.values[std::move(key)] = std::move(value);
  }
}

// Find returns null for a shard that does not exist and never adds one, so lookups and deletes
// leave shards_ as it was. Slot, used by the setters, creates it.
Preferences::Shard* Preferences::Find(std::string_view key) {
  auto it = shards_.find(ShardOf(key));
  return it == shards_.end() ? nullptr : &it->second;
}
const Preferences::Shard* Preferences::Find(std::string_view key) const {
  auto it = shards_.find(ShardOf(key));
  return it == shards_.end() ? nullptr : &it->second;
}
Preferences::Shard& Preferences::Slot(std::string_view key) { return shards_[ShardOf(key)]; }

int Preferences::GetInt(std::string_view key, int fallback) const {
  std::lock_guard lock(mu_);
  const Shard* s = Find(key);
  // Without a shard the iterator is only a placeholder of the right type; the test of s comes
  // first below, so it is never compared. A value stored as another type also yields the fallback,
  // without conversion.
  auto it = s ? s->values.find(key) : decltype(s->values.end()){};
  if (!s || it == s->values.end()) return fallback;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return fallback;
}

float Preferences::GetFloat(std::string_view key, float fallback) const {
  std::lock_guard lock(mu_);
  const Shard* s = Find(key);
  auto it = s ? s->values.find(key) : decltype(s->values.end()){};
  if (!s || it == s->values.end()) return fallback;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return fallback;
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
  std::lock_guard lock(mu_);
  const Shard* s = Find(key);
  auto it = s ? s->values.find(key) : decltype(s->values.end()){};
  if (!s || it == s->values.end()) return std::string(fallback);
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(fallback);
}

void Preferences::SetInt(std::string_view key, int value) {
  std::lock_guard lock(mu_);
  Shard& s = Slot(key);
  s.values[std::string(key)] = value;
  s.dirty = written_ = true;
}
void Preferences::SetFloat(std::string_view key, float value) {
  std::lock_guard lock(mu_);
  Shard& s = Slot(key);
  s.values[std::string(key)] = value;
  s.dirty = written_ = true;
}
void Preferences::SetString(std::string_view key, std::string_view value) {
  std::lock_guard lock(mu_);
  Shard& s = Slot(key);
  s.values[std::string(key)] = std::string(value);
  s.dirty = written_ = true;
}
bool Preferences::HasKey(std::string_view key) const {
  std::lock_guard lock(mu_);
  const Shard* s = Find(key);
  return s && s->values.find(key) != s->values.end();
}
void Preferences::DeleteKey(std::string_view key) {
  std::lock_guard lock(mu_);
  Shard* s = Find(key);
  if (!s) return;
  auto it = s->values.find(key);
  if (it != s->values.end()) {
    s->values.erase(it);
    s->dirty = written_ = true;
  }
}
void Preferences::DeleteAll() {
  std::lock_guard lock(mu_);
  for (auto& [name, shard] : shards_) {
    shard.values.clear();
    shard.dirty = true;
  }
  // Makes sure a main shard exists and is dirty, so the next Save writes an empty main file even
  // if no shard was loaded.
  shards_[""].dirty = written_ = true;
}
bool Preferences::Dirty() const {
  std::lock_guard lock(mu_);
  for (const auto& [name, shard] : shards_)
    if (shard.dirty) return true;
  return false;
}

// Each failing return leaves the shard dirty, so a later Save tries it again. Only the main file
// may be written empty.
bool Preferences::WriteShard(const std::string& name, Shard& shard) {
  const auto path = PathOf(name);
  std::error_code ec;
  if (!name.empty() && shard.values.empty()) {
    // An emptied shard leaves no file behind.
    std::filesystem::remove(path, ec);
    // Removing a file that does not exist is no error, so a shard that was filled and emptied
    // before its first save passes here.
    if (ec) {
      Log::Error("[Preferences] Boş tercih dosyası silinemedi: {} ({})", path.string(), ec.message());
      return false;
    }
    shard.dirty = false;
    return true;
  }
  const std::string text = ShardText(shard.values);
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  // The temporary file lies beside its target, which keeps the rename within one folder; its .tmp
  // extension keeps Load from reading a leftover one as a shard.
  auto tmp = path;
  tmp += ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << text;
    f.flush();
    if (!f) {
      Log::Error("[Preferences] Tercihler yazılamadı: {}", tmp.string());
      return false;
    }
  }
  // The store holds server state that stands for money (guild banks, auction bids): each
  // file reaches the disk before it replaces the old one, and the rename too, so a crash
  // right after a save leaves the new state, as the atomic file writer does.
  if (!SyncPath(tmp)) {
    Log::Error("[Preferences] Tercihler diske yazılamadı: {}", tmp.string());
    return false;
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    Log::Error("[Preferences] Tercih dosyası değiştirilemedi: {} ({})", path.string(), ec.message());
    return false;
  }
  SyncPath(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
  shard.dirty = false;
  return true;
}

namespace {
std::mutex gSinksMu;
std::unordered_map<const Preferences*, PreferencesWriteSink>& Sinks() {
  static std::unordered_map<const Preferences*, PreferencesWriteSink> sinks;
  return sinks;
}
// Returns a copy, so gSinksMu is released before the sink runs and a sink may itself call
// SetPreferencesWriteSink.
PreferencesWriteSink SinkOf(const Preferences* p) {
  std::lock_guard lock(gSinksMu);
  auto it = Sinks().find(p);
  return it == Sinks().end() ? PreferencesWriteSink() : it->second;
}
}  // namespace

void SetPreferencesWriteSink(Preferences& prefs, PreferencesWriteSink sink) {
  std::lock_guard lock(gSinksMu);
  if (sink) Sinks()[&prefs] = std::move(sink);
  else Sinks().erase(&prefs);
}

bool Preferences::Save() {
  std::unique_lock lock(mu_);
  bool any = false;
  for (const auto& [name, shard] : shards_) any = any || shard.dirty;
  if (!any) return true;
  if (file_.empty()) return false;
  if (PreferencesWriteSink sink = SinkOf(this)) {
    std::vector<std::pair<std::string, std::string>> texts;
    for (auto& [name, shard] : shards_)
      if (shard.dirty) {
        texts.emplace_back(PathOf(name).string(), ShardText(shard.values));
        // The marks are cleared before the lock is released, so a value set while the sink runs
        // marks its shard again and goes out with the next Save.
        shard.dirty = false;
      }
    written_ = false;
    lock.unlock();
    sink(texts);
    return true;
  }
  bool ok = true;
  // WriteShard stands before ok in the expression, so one failed file does not keep the remaining
  // dirty shards from being tried.
  for (auto& [name, shard] : shards_)
    if (shard.dirty) ok = WriteShard(name, shard) && ok;
  if (ok) written_ = false;
  return ok;
}

}  // namespace tdw::engine
