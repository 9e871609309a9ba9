// What an accepted quote login tells of the user, taken into the account
// record that "config.json" remembers: by the login window for a login the
// user made, and by the store for the session's login sent again after a
// reconnection. Plain function; any thread.
#pragma once

#include <string>

#include "protocol/user.pb.h"
#include "ztbase/config/Accounts.h"

namespace ztwnd_data {

// Token, ticket, id, contact details and picture address; the last access
// is `now` unless the reply names its login time; the session cookie and
// the binding flags from the reply's extensions ("true" and "false" only;
// anything else leaves a flag as it was). The account name, the password
// and the guest flag are the caller's.
void TakeLoginResult(const ztproto::UserLoginRsp::Result& result, const std::string& now, TUserInfo& info);

}  // namespace ztwnd_data
