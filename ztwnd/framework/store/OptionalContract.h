// ztwnd_data::OptionalContract: one entry of the user's watch list as the
// client store (CDataStorage) keeps it, field for field the wire row
// CommonOptionalShare. The caller numbers the entries; the store never
// renumbers or sorts them. A plain value.
#pragma once

#include <cstdint>
#include <string>

namespace ztwnd_data {

struct OptionalContract {
  std::string strMarketCode;    // exchange id: the part of the instrument id after its point
  std::string strContractCode;  // without the exchange; the key of the watch-list map
  std::string strContractName;  // UTF-8
  std::int32_t nOrderBy = 0;
};

}  // namespace ztwnd_data
