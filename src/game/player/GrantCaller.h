#pragma once
// The caller's member name and source file that every grant and removal of an inventory
// hands to the activity log, taken at the call site by default arguments:
//
//   bool ServerAddCannonToDepot(std::string_view cannonId, int amount,
//                               std::string_view caller = CallerMember(),
//                               std::string_view callerFile = CallerFile());
//   cannons->ServerAddCannonToDepot("cannon_iron", 3);  // journalled as <this class>.<this method>
//
// A caller that speaks for another (a restore, a staff tool) passes both names itself.
#include <source_location>
#include <string>
#include <string_view>

#include "game/player/ActivityLog.h"

namespace tdw {

inline std::string CallerMember(std::source_location where = std::source_location::current()) {
  return ActivityLog::BareMemberName(where.function_name());
}
inline std::string_view CallerFile(std::source_location where = std::source_location::current()) {
  return where.file_name();
}

}  // namespace tdw
