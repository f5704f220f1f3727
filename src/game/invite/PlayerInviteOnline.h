#pragma once
// The player's referral invites. Every account has its own invite code; a brand-new account
// may, within its entry window and below the required level, enter the code of the friend who
// brought it, which links the two, pays the newcomer a welcome reward and lists it as waiting
// with the inviter. Once the newcomer reaches the required level the invite counts, and the
// inviter claims reward tiers, each once. The server keeps the records in the account stores
// and publishes a summary to the owner; the owner's client redraws the invite window from it
// and shows every request's outcome.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/invite/InviteDatabase.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class PlayerInviteOnline : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PlayerInviteOnline);

 public:
  static constexpr double EnterCodeSpacingSeconds = 1.0;
  static constexpr double ClaimSpacingSeconds = 0.5;
  static constexpr double SaveNameDelaySeconds = 3;
  static constexpr int MaxNameUtf16 = 40;

  // One invited friend in an inviter's list.
  struct Friend {
    int32_t id = 0;
    bool qualified = false;
    std::string name;
    bool operator==(const Friend&) const = default;
  };

  // ---- synchronised, in this order (written on the server only) ----
  SyncVar<std::string> myCode{this, "", &PlayerInviteOnline::OnTextChanged};
  SyncVar<int32_t> qualifiedCount{this, 0, &PlayerInviteOnline::OnIntChanged};
  SyncVar<int32_t> pendingCount{this, 0, &PlayerInviteOnline::OnIntChanged};
  SyncVar<int32_t> claimedMask{this, 0, &PlayerInviteOnline::OnIntChanged};
  SyncVar<int64_t> codeDeadline{this, 0, &PlayerInviteOnline::OnLongChanged};
  SyncVar<std::string> invitedByName{this, "", &PlayerInviteOnline::OnTextChanged};
  SyncVar<bool> myInviteQualified{this, false, &PlayerInviteOnline::OnBoolChanged};
  SyncVar<bool> loaded{this, false, &PlayerInviteOnline::OnBoolChanged};
  // Name and "|1" for a counted friend or "|0" for a waiting one; counted friends first.
  SyncList<std::string> friends{this, &PlayerInviteOnline::OnFriendsChanged};

  // Server only.
  int32_t accountId = 0;
  double nextCmd = 0;

  // ---- commands (owner only) ----
  TDW_COMMAND(CmdEnterCode)(std::string code);
  TDW_COMMAND(CmdClaim)(int32_t tier);

  // ---- targeted call ----
  TDW_TARGET_RPC(TargetResult)(net::NetworkConnection* target, std::string key, int32_t tier);

  // ---- server ----
  void ServerLoadWithAccountId(int32_t account);
  void ServerMarkNewAccount(int32_t account);
  static void ServerOnLevelUp(const engine::Component* player, int32_t level);
  void ServerCheckQualification(int32_t level);
  std::string ServerEnterCode(std::string_view raw);
  std::string ServerClaim(int32_t tier);
  void ServerRefresh();
  void ServerSaveMyName();
  // The online component of an account: started on the server, bound to it and connected to
  // a client (a ship kept at sea after a disconnect counts as offline).
  static PlayerInviteOnline* Find(int32_t account);
  // Grants a reward inside an activity context of the invites; a missing reward grants nothing.
  void GrantReward(const InviteDatabase::Reward* reward, std::string_view reason);
  // Grants through the first definition table that knows the id.
  void ServerAddAnyItem(std::string_view id, int32_t amount);

  // ---- reads (window and redeem field) ----
  bool CanEnterCode() const;
  bool IsClaimed(int32_t tier) const;
  // The current display name, cleaned: the profile's, else the saved one.
  std::string GetName() const;
  static std::string SavedName(int32_t account);
  static int64_t UnixNow();
  // The text a player sees for a result key.
  static std::string Message(std::string_view key, int32_t tier);

  // ---- the friend list's stored form ----
  static std::vector<Friend> ParseFriends(std::string_view text);
  static std::string FormatFriends(const std::vector<Friend>& list);
  static std::string CleanName(std::string_view name);

 protected:
  void OnStartServer() override;
  void OnStopServer() override;
  void OnStartLocalPlayer() override;

 private:
  bool ServerOp(std::string_view op) const;
  // Adds a friend (waiting) or marks it counted in the inviter's saved list, written at once.
  static void ServerUpdateInviterList(int32_t inviter, const Friend& entry, bool markCounted);
  void Changed() const;
  void OnTextChanged(const std::string&, const std::string&) { Changed(); }
  void OnIntChanged(const int32_t&, const int32_t&) { Changed(); }
  void OnLongChanged(const int64_t&, const int64_t&) { Changed(); }
  void OnBoolChanged(const bool&, const bool&) { Changed(); }
  void OnFriendsChanged(net::SyncListOp, size_t, const std::string&, const std::string&) { Changed(); }
};

// The invite window should redraw.
struct InviteWindowDirty {};
// A request's outcome for the invite window's status line (already localised).
struct InviteStatusShown {
  std::string text;
  bool good = false;
};
// The local player's invite component started: the invite window is built once.
struct InviteLocalPlayerStarted {};

}  // namespace tdw
