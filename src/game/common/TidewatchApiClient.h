#pragma once
// The client's gateway to the game's website for accounts: registration, login and the
// logged-in account, JSON over HTTP(S), and the keeping of the bearer token the website
// issues. The login screen and the registration form run its operations as routines.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace tdw {

struct RegisterRequest {
  std::string email;
  std::string username;
  std::string password;
};

struct LoginRequest {
  std::string username;
  std::string password;
};

struct UserDto {
  int id = 0;
  std::string email;
  std::string username;
};

struct AuthResponse {
  std::string token;
  std::optional<UserDto> user;
  std::string error;
};

// The answer of "/api/me": the logged-in client reads it for its own account, the server to
// prove a player's token. One record, one parser, for both.
struct MeWrapper {
  std::optional<UserDto> user;
  std::string error;
};

// JSON forms (fields in the order given above; answer fields a record lacks are ignored,
// missing ones keep their defaults, and mistyped ones too, with a warning naming the field).
// Blank or unreadable text, or text that is no object, gives none.
std::string ToJson(const RegisterRequest& r);
std::string ToJson(const LoginRequest& r);
std::optional<UserDto> ParseUserDto(std::string_view json);
std::optional<AuthResponse> ParseAuthResponse(std::string_view json);
std::optional<MeWrapper> ParseMeWrapper(std::string_view json);

class TidewatchApiClient : public engine::Component {
 public:
  static constexpr const char* TokenKey = "tidewatch_token";
  static constexpr double kRequestTimeoutSeconds = 20;
  // Failure messages of our own, beside the website's error codes: an answer with a token
  // but no account record (nothing is saved), and no answer at all from the website.
  static constexpr const char* kMissingUserMessage = "MISSING_USER";
  static constexpr const char* kUnreachableMessage = "WEBSITE_UNREACHABLE";

  using AuthCallback = std::function<void(bool ok, const std::string& message, const std::optional<AuthResponse>&)>;
  using UserCallback = std::function<void(bool ok, const std::string& message, const std::optional<UserDto>&)>;
  using PostCallback = std::function<void(bool ok, const std::string& body)>;

  // The website's base address, joined directly with the endpoint paths. Empty until the
  // component wakes, which takes the configured website (WebsiteBaseUrl).
  std::string baseUrl;

  engine::Routine Register(std::string email, std::string username, std::string password, AuthCallback done);
  engine::Routine Login(std::string username, std::string password, AuthCallback done);
  engine::Routine GetMe(UserCallback done);
  engine::Routine PostJson(std::string path, std::string payloadJson, PostCallback done);

  void SaveToken(std::string_view token);
  std::string GetSavedToken() const;
  bool HasToken() const;
  void Logout();

 protected:
  void Awake() override;

 private:
  engine::Routine FinishAuth(std::string path, std::string payload, const char* successMessage,
                             const char* failureMessage, AuthCallback done);
};

}  // namespace tdw
