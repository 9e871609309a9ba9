// How large the reply to an indicator request can get, reckoned from the
// request alone before anything is computed, so that a request whose reply
// would be too large is refused at no cost. A pure function.
#pragma once

#include <cstddef>

#include "protocol/indicator.pb.h"

namespace indicate {

// An upper bound of the encoded IndiRsp: for each requested type, one
// response per parameter set, each with its Time list and every series as
// long as the longest list of the K-lines.
size_t ReplyBytesBound(const ztproto::IndiReq& req);

}  // namespace indicate
