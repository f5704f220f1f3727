#include "DevSite.h"

#include <httplib.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace tdw::devsite {

namespace {

using nlohmann::json;

constexpr int kPbkdf2Iterations = 20000;
constexpr size_t kMaxBodyBytes = 64 * 1024;

std::string Hex(const unsigned char* data, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out.push_back(digits[data[i] >> 4]);
    out.push_back(digits[data[i] & 15]);
  }
  return out;
}

std::string RandomHex(size_t bytes) {
  std::vector<unsigned char> buf(bytes);
  if (RAND_bytes(buf.data(), static_cast<int>(buf.size())) != 1) return {};
  return Hex(buf.data(), buf.size());
}

std::string Sha256Hex(std::string_view text) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(text.data(), text.size(), md, &len, EVP_sha256(), nullptr);
  return Hex(md, len);
}

std::string HashPassword(std::string_view password, std::string_view saltHex) {
  unsigned char out[32];
  PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                    reinterpret_cast<const unsigned char*>(saltHex.data()), static_cast<int>(saltHex.size()),
                    kPbkdf2Iterations, EVP_sha256(), sizeof out, out);
  return Hex(out, sizeof out);
}

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

json UserJson(const Account& a) { return json{{"id", a.id}, {"email", a.email}, {"username", a.username}}; }

void Answer(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void Error(httplib::Response& res, int status, std::string_view message) {
  Answer(res, status, json{{"error", message}});
}

// Reads a JSON object body; answers 400 itself when it is not one.
std::optional<json> ObjectBody(const httplib::Request& req, httplib::Response& res) {
  if (req.body.size() > kMaxBodyBytes) {
    Error(res, 413, "request too large");
    return std::nullopt;
  }
  json j = json::parse(req.body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Error(res, 400, "invalid json");
    return std::nullopt;
  }
  return j;
}

std::string StringField(const json& j, const char* name) {
  auto it = j.find(name);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

bool ValidUsername(std::string_view name) {
  if (name.size() < 3 || name.size() > 16) return false;
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '-' || c == '.';
  });
}

bool ValidEmail(std::string_view email) {
  auto at = email.find('@');
  return email.size() <= 254 && at != std::string_view::npos && at > 0 && at + 1 < email.size() &&
         email.find('@', at + 1) == std::string_view::npos &&
         std::none_of(email.begin(), email.end(), [](unsigned char c) { return std::isspace(c) || c < 0x20; });
}

bool ValidPassword(std::string_view password) { return password.size() >= 6 && password.size() <= 128; }

DevSite::DevSite(Options options) : options_(std::move(options)) {}

DevSite::~DevSite() { Stop(); }

std::string DevSite::BaseUrl() const { return "http://" + options_.host + ":" + std::to_string(boundPort_); }

bool DevSite::LoadFile() {
  if (options_.dataDir.empty()) return true;
  std::error_code ec;
  std::filesystem::create_directories(options_.dataDir, ec);
  auto file = options_.dataDir / "accounts.json";
  if (!std::filesystem::exists(file, ec)) return true;
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  json j = json::parse(ss.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("accounts") || !j["accounts"].is_array()) {
    lastError_ = "accounts file unreadable: " + file.string();
    return false;
  }
  std::lock_guard lock(mu_);
  accounts_.clear();
  tokenDigestToId_.clear();
  nextId_ = 1;
  for (const auto& a : j["accounts"]) {
    Account acc;
    acc.id = a.value("id", 0);
    acc.email = a.value("email", "");
    acc.username = a.value("username", "");
    acc.salt = a.value("salt", "");
    acc.passwordHash = a.value("passwordHash", "");
    if (acc.id < 1 || acc.username.empty()) continue;
    nextId_ = std::max(nextId_, acc.id + 1);
    accounts_.push_back(std::move(acc));
  }
  if (j.contains("tokens") && j["tokens"].is_object())
    for (auto& [digest, id] : j["tokens"].items())
      if (id.is_number_integer()) tokenDigestToId_[digest] = id.get<int>();
  if (j.contains("topExp") && j["topExp"].is_array())
    for (const auto& e : j["topExp"]) leaderboard_.push_back({e.value("playerName", ""), e.value("score", int64_t{0})});
  return true;
}

bool DevSite::SaveFileLocked() const {
  if (options_.dataDir.empty()) return true;
  json accounts = json::array();
  for (const auto& a : accounts_)
    accounts.push_back({{"id", a.id}, {"email", a.email}, {"username", a.username}, {"salt", a.salt},
                        {"passwordHash", a.passwordHash}});
  json tokens = json::object();
  for (const auto& [digest, id] : tokenDigestToId_) tokens[digest] = id;
  json top = json::array();
  for (const auto& e : leaderboard_) top.push_back({{"playerName", e.playerName}, {"score", e.score}});
  json doc{{"accounts", accounts}, {"tokens", tokens}, {"topExp", top}};
  auto file = options_.dataDir / "accounts.json";
  auto tmp = file;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << doc.dump(1);
    out.flush();
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, file, ec);
  return !ec;
}

std::string DevSite::IssueTokenLocked(int accountId) {
  std::string token = RandomHex(32);
  tokenDigestToId_[Sha256Hex(token)] = accountId;
  return token;
}

std::optional<Session> DevSite::Register(std::string_view email, std::string_view username,
                                         std::string_view password, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<Session> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (!ValidUsername(username)) return fail("invalid username");
  if (!ValidEmail(email)) return fail("invalid email");
  if (!ValidPassword(password)) return fail("password too short");
  Account acc;
  acc.email = std::string(email);
  acc.username = std::string(username);
  acc.salt = RandomHex(16);
  acc.passwordHash = HashPassword(password, acc.salt);
  std::lock_guard lock(mu_);
  for (const auto& a : accounts_) {
    if (Lower(a.username) == Lower(username)) return fail("username taken");
    if (Lower(a.email) == Lower(email)) return fail("email taken");
  }
  acc.id = nextId_++;
  accounts_.push_back(acc);
  Session s{IssueTokenLocked(acc.id), acc};
  if (!SaveFileLocked()) std::fprintf(stderr, "[DevSite] accounts file could not be written\n");
  return s;
}

std::optional<Session> DevSite::Login(std::string_view username, std::string_view password, std::string* error) {
  std::lock_guard lock(mu_);
  for (const auto& a : accounts_) {
    if (Lower(a.username) != Lower(username)) continue;
    if (!SameText(HashPassword(password, a.salt), a.passwordHash)) break;
    Session s{IssueTokenLocked(a.id), a};
    if (!SaveFileLocked()) std::fprintf(stderr, "[DevSite] accounts file could not be written\n");
    return s;
  }
  if (error) *error = "invalid credentials";
  return std::nullopt;
}

std::optional<Account> DevSite::AccountOfToken(std::string_view token) const {
  if (token.empty()) return std::nullopt;
  std::lock_guard lock(mu_);
  auto it = tokenDigestToId_.find(Sha256Hex(token));
  if (it == tokenDigestToId_.end()) return std::nullopt;
  for (const auto& a : accounts_)
    if (a.id == it->second) return a;
  return std::nullopt;
}

size_t DevSite::AccountCount() const {
  std::lock_guard lock(mu_);
  return accounts_.size();
}

void DevSite::SetLeaderboard(std::vector<TopEntry> entries) {
  std::lock_guard lock(mu_);
  leaderboard_ = std::move(entries);
}

void DevSite::Routes() {
  server_->set_payload_max_length(kMaxBodyBytes);
  server_->Post("/api/register", [this](const httplib::Request& req, httplib::Response& res) {
    auto body = ObjectBody(req, res);
    if (!body) return;
    std::string error;
    auto s = Register(StringField(*body, "email"), StringField(*body, "username"), StringField(*body, "password"),
                      &error);
    if (!s) return Error(res, error == "username taken" || error == "email taken" ? 409 : 400, error);
    Answer(res, 200, json{{"token", s->token}, {"user", UserJson(s->account)}});
  });
  server_->Post("/api/login", [this](const httplib::Request& req, httplib::Response& res) {
    auto body = ObjectBody(req, res);
    if (!body) return;
    std::string error;
    auto s = Login(StringField(*body, "username"), StringField(*body, "password"), &error);
    if (!s) return Error(res, 401, error);
    Answer(res, 200, json{{"token", s->token}, {"user", UserJson(s->account)}});
  });
  server_->Get("/api/me", [this](const httplib::Request& req, httplib::Response& res) {
    std::string auth = req.get_header_value("Authorization");
    constexpr std::string_view kBearer = "Bearer ";
    if (auth.size() <= kBearer.size() || auth.compare(0, kBearer.size(), kBearer) != 0)
      return Error(res, 401, "unauthorized");
    auto acc = AccountOfToken(std::string_view(auth).substr(kBearer.size()));
    if (!acc) return Error(res, 401, "unauthorized");
    Answer(res, 200, json{{"user", UserJson(*acc)}});
  });
  server_->Get("/api/leaderboard", [this](const httplib::Request&, httplib::Response& res) {
    std::vector<TopEntry> top;
    {
      std::lock_guard lock(mu_);
      top = leaderboard_;
    }
    std::stable_sort(top.begin(), top.end(), [](const TopEntry& a, const TopEntry& b) { return a.score > b.score; });
    json list = json::array();
    for (size_t i = 0; i < top.size() && i < 10; ++i)
      list.push_back({{"rank", static_cast<int>(i + 1)}, {"playerName", top[i].playerName}, {"score", top[i].score}});
    Answer(res, 200, json{{"topExp", list}});
  });
}

bool DevSite::Open() {
  if (server_) return true;
  if (!LoadFile()) return false;
  server_ = std::make_unique<httplib::Server>();
  Routes();
  if (options_.port == 0) {
    boundPort_ = server_->bind_to_any_port(options_.host);
  } else {
    boundPort_ = server_->bind_to_port(options_.host, options_.port) ? options_.port : -1;
  }
  if (boundPort_ <= 0) {
    lastError_ = "cannot listen on " + options_.host + ":" + std::to_string(options_.port);
    server_.reset();
    boundPort_ = 0;
    return false;
  }
  return true;
}

bool DevSite::Start() {
  if (thread_.joinable()) return true;
  if (!Open()) return false;
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  return true;
}

bool DevSite::Serve() {
  if (!Open()) return false;
  return server_->listen_after_bind();
}

void DevSite::Stop() {
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace tdw::devsite
