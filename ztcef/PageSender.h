// Which pages may send the host commands in the client's own schemes: the
// pages of the addresses "urlCfg.json" names (same scheme, host and port;
// for an own-scheme entry, the page its "url=" names) and files in the
// program folder. Any thread; the configuration is read on each call.
#pragma once

#include <string>

#include "ztcef/ZtCefExport.h"

namespace zt::cef {

// `pageUrl` is the address the sending frame shows; empty means no page has
// loaded yet, so the navigation can only be the program's own.
ZTCEF_API bool IsTrustedSender(const std::wstring& pageUrl);

}  // namespace zt::cef
