#pragma once
// The account file of a web-login bot ("-botcreds"): one account a line, either labelled
// ("Kullanici Adi: name | Sifre: password | ...", labels in any case, each value ending at the
// next "|") or two or more words separated by blanks or tabs (the first the name, the last
// the password). Blank lines, and lines without a name and a password, are no account. Bot N
// takes the N-th account, counting from 1.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tdw {

struct BotAccount {
  std::string name;
  std::string password;
};

// The account of one line, or none.
std::optional<BotAccount> ParseBotAccountLine(std::string_view line);
// The accounts of a whole file text, in order.
std::vector<BotAccount> ParseBotAccounts(std::string_view text);
// Bot N's account of the file text (N counting from 1), or none.
std::optional<BotAccount> BotAccountFor(std::string_view text, int bot);

}  // namespace tdw
