#include "engine/Preferences.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/Log.h"

namespace tdw::engine {

namespace {
// One entry per line: type letter, tab, escaped key, tab, escaped value.
std::string Escape(std::string_view s) {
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
    if (s[i] != '\\' || i + 1 == s.size()) { out += s[i]; continue; }
    char n = s[++i];
    out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
  }
  return out;
}
std::string FloatText(float f) {
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, ec == std::errc() ? p : buf);
}
}  // namespace

Preferences::Preferences(std::filesystem::path file) { Open(std::move(file)); }

void Preferences::Open(std::filesystem::path file) {
  std::lock_guard lock(mu_);
  file_ = std::move(file);
  values_.clear();
  dirty_ = false;
  Load();
}

void Preferences::Load() {
  std::ifstream in(file_, std::ios::binary);
  if (!in) return;
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 3 || line[1] != '\t') continue;
    size_t tab = line.find('\t', 2);
    if (tab == std::string::npos) continue;
    std::string key = Unescape(std::string_view(line).substr(2, tab - 2));
    std::string raw = Unescape(std::string_view(line).substr(tab + 1));
    switch (line[0]) {
      case 'i': {
        int v = 0;
        std::from_chars(raw.data(), raw.data() + raw.size(), v);
        values_[key] = v;
        break;
      }
      case 'f': {
        float v = 0;
        std::from_chars(raw.data(), raw.data() + raw.size(), v);
        values_[key] = v;
        break;
      }
      case 's': values_[key] = raw; break;
      default: break;
    }
  }
}

int Preferences::GetInt(std::string_view key, int fallback) const {
  std::lock_guard lock(mu_);
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return fallback;
}

float Preferences::GetFloat(std::string_view key, float fallback) const {
  std::lock_guard lock(mu_);
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return fallback;
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
  std::lock_guard lock(mu_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(fallback);
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(fallback);
}

void Preferences::SetInt(std::string_view key, int value) {
  std::lock_guard lock(mu_);
  values_[std::string(key)] = value;
  dirty_ = true;
}
void Preferences::SetFloat(std::string_view key, float value) {
  std::lock_guard lock(mu_);
  values_[std::string(key)] = value;
  dirty_ = true;
}
void Preferences::SetString(std::string_view key, std::string_view value) {
  std::lock_guard lock(mu_);
  values_[std::string(key)] = std::string(value);
  dirty_ = true;
}
bool Preferences::HasKey(std::string_view key) const {
  std::lock_guard lock(mu_);
  return values_.find(key) != values_.end();
}
void Preferences::DeleteKey(std::string_view key) {
  std::lock_guard lock(mu_);
  auto it = values_.find(key);
  if (it != values_.end()) { values_.erase(it); dirty_ = true; }
}
void Preferences::DeleteAll() {
  std::lock_guard lock(mu_);
  values_.clear();
  dirty_ = true;
}
bool Preferences::Dirty() const {
  std::lock_guard lock(mu_);
  return dirty_;
}

bool Preferences::Save() {
  std::lock_guard lock(mu_);
  if (!dirty_) return true;
  if (file_.empty()) return false;
  std::ostringstream out;
  for (const auto& [k, v] : values_) {
    if (auto* i = std::get_if<int>(&v)) out << "i\t" << Escape(k) << '\t' << *i << '\n';
    else if (auto* f = std::get_if<float>(&v)) out << "f\t" << Escape(k) << '\t' << FloatText(*f) << '\n';
    else out << "s\t" << Escape(k) << '\t' << Escape(std::get<std::string>(v)) << '\n';
  }
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  auto tmp = file_;
  tmp += ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << out.str();
    f.flush();
    if (!f) {
      Log::Error("[Preferences] Tercihler yazılamadı: {}", tmp.string());
      return false;
    }
  }
  std::filesystem::rename(tmp, file_, ec);
  if (ec) {
    Log::Error("[Preferences] Tercih dosyası değiştirilemedi: {} ({})", file_.string(), ec.message());
    return false;
  }
  dirty_ = false;
  return true;
}

}  // namespace tdw::engine
