#pragma once
// Turns every change of a player's money and items into an audit event with a readable
// Turkish line and a small JSON object: what moved, how much, the balance afterwards and
// where it came from. The source label comes from the innermost open context (a market
// purchase opens "market", a staff command "staff"), or else from a table keyed by the
// calling class and method, which every granting operation passes along as its caller's
// member name and source file (ActivityLog::Caller captures both at the call site).
//
//   auto scope = ActivityLog::Context("market", itemId, std::nullopt);
//   wallet->ServerSpendGold(price, ...);   // recorded as "market: <itemId>"
//
// Contexts belong to the current world (its operations run on the thread that steps it, so
// they are that thread's too); without a current world none opens. Recording never fails
// its caller.
#include <cstdint>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/common/ServerAuditLog.h"

namespace tdw::engine {
class Component;
}

namespace tdw {

class ActivityLog {
 public:
  using OptText = std::optional<std::string_view>;

  struct Frame {
    std::optional<std::string> src;
    std::optional<std::string> detail;
    std::optional<std::string> actor;
    bool suppress = false;
    std::vector<std::pair<std::string, int64_t>> spends;
  };

  // The open frames of one world.
  using FrameStack = std::vector<Frame>;

  // Ends its frame (and every frame pushed after it) when disposed or destroyed. It keeps to
  // the stack it was pushed on, even when ended while another world is current.
  class Scope {
   public:
    Scope() = default;
    Scope(int depthPlusOne, std::weak_ptr<FrameStack> stack) : depthPlusOne_(depthPlusOne), stack_(std::move(stack)) {}
    Scope(Scope&& o) noexcept
        : depthPlusOne_(std::exchange(o.depthPlusOne_, 0)), stack_(std::exchange(o.stack_, {})) {}
    Scope& operator=(Scope&& o) noexcept {
      if (this != &o) {
        Dispose();
        depthPlusOne_ = std::exchange(o.depthPlusOne_, 0);
        stack_ = std::exchange(o.stack_, {});
      }
      return *this;
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope() { Dispose(); }
    void Dispose();
    int depthPlusOne() const { return depthPlusOne_; }

   private:
    int depthPlusOne_ = 0;
    std::weak_ptr<FrameStack> stack_;
  };

  // The bare member name and source file of a call site, for the caller arguments of the
  // granting operations: `Caller here = ActivityLog::Caller::Here();`
  struct Caller {
    std::string member;
    std::string file;
    static Caller Here(std::source_location loc = std::source_location::current());
  };

  [[nodiscard]] static Scope Context(OptText src, OptText detail, OptText actor);
  [[nodiscard]] static Scope Suppress();
  static void SetDetail(OptText detail);

  static void Money(const engine::Component* wallet, int accountId, std::string_view cur, int64_t delta,
                    int64_t balanceAfter, std::string_view member, std::string_view file,
                    std::string_view knownName = {});
  static void Item(const engine::Component* owner, int accountId, std::string_view type, std::string_view itemId,
                   std::string_view displayName, int64_t delta, int64_t countAfter, std::string_view member,
                   std::string_view file);
  static void Event(const engine::Component* who, std::string_view kind, std::string_view message,
                    AuditSeverity severity, OptText dataJson, int accountId);

  static void SessionStarted(int accountId);
  // Whole seconds since the login, or -1.
  static int64_t SessionEnded(int accountId);

  static std::string Clip(std::string_view s, size_t max);
  static std::string Num(int64_t v);
  // Thousands separated by "," (invariant "N0").
  static std::string N0(int64_t v);

  // Label rules, exposed for their tests.
  static std::string ClassOf(std::string_view file);
  static std::string ResolveSource(std::string_view classLabel, std::string_view member);
  static std::string BareMemberName(std::string_view functionName);
  static std::string CurTr(std::string_view cur);

  static constexpr const char* Currencies[5] = {"gold", "pearl", "coin", "mojo", "bp"};

  // Open frames of the current world (tests).
  static size_t Depth();
};

}  // namespace tdw
