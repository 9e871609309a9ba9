// The reply store of an exchange quote table, for tests that hand it
// replies as the data centre's thread would.
#pragma once

#include <memory>

#include "ztwnd/quote/Exchange.h"

class CExchangeProbe {
 public:
  static std::weak_ptr<CExchange::ReplyStore> Store(CExchange& table) { return table.m_spReplies; }
};
