#include "ztbase/config/CfgReaders.h"

#include "ztbase/config/ConfigSection.h"

namespace zt::cfg {

std::span<const RootReader> ConfigFileReaders() {
  static constexpr RootReader kReaders[] = {
      ReadShortKey,
      ReadThridLogin,
      ReadZmq,
      ReadBL,
      ReadTcp,
      ReadTrade,
      ReadDealInfo,
      ReadMarkets,
      ReadTradePriceInfos,
      ReadUserInfo,
      ReadTradeCfg,
      ReadTradeUserInfo,
      ReadDebug,
      ReadProxy,  // read back too, so that the proxy settings survive a restart
  };
  return kReaders;
}

std::span<const RootReader> LayoutFileReaders() { return {}; }

std::span<const OtherFile> OtherFiles() {
  static constexpr OtherFile kFiles[] = {
      {Folder::kConfig, "comkey.json", ReadComKeyFile},
  };
  return kFiles;
}

}  // namespace zt::cfg
