/*
 * Returns a contract's stored snapshot or book after asking the store to subscribe it, and works
 * out display decimals from a price tick.
 */
#include "ztwnd/framework/store/Contract.h"

#include "ztwnd/framework/store/DataStorage.h"

namespace ztwnd_data {

ContractDyna Contract::GetDyna() const {
  CDataStorage::GetInstance()->ReqDyna(strInstrumentID);
  return dyna;
}

ContractMmp Contract::GetMmp() const {
  CDataStorage::GetInstance()->ReqMmp(strInstrumentID);
  return mmp;
}

std::int32_t PriceDecimalsOf(double priceTick) {
  // The bounds are exclusive: a tick of 0.01 gives 2, and 0.1 gives 1.
  if (priceTick < 0.01) return 3;
  if (priceTick < 0.1) return 2;
  if (priceTick < 1) return 1;
  return 0;
}

}  // namespace ztwnd_data
