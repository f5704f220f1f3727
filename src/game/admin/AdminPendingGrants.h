#pragma once
// The grants staff queued for an account that was offline: one file per account,
// "admin_pending/<id>.txt", one grant a line "kind|id|amount|actor|unix". Read here; a line
// with fewer than three fields or an amount that is not above 0 is no grant.
#include <string>

namespace tdw::AdminPendingGrants {

std::string Dir();
std::string FileFor(int accountId);
// The account's grants; 0 when there is no file or it cannot be read.
int Count(int accountId);

}  // namespace tdw::AdminPendingGrants
