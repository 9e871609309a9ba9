/*
 * Returns three static tables that tie JSON files to the functions reading them. The readers in
 * each of the first two tables share one parsed root, while each row of the third names its own
 * folder and file. A new reader joins the loading by getting a row here, at the place where it
 * should run.
 */
#include "ztbase/config/CfgReaders.h"

#include "ztbase/config/ConfigSection.h"

namespace zt::cfg {

std::span<const RootReader> ConfigFileReaders() {
  // A span does not own its elements; the table is static so that the span stays valid after the
  // return.
  static constexpr RootReader kReaders[] = {
      ReadShortKey, ReadThridLogin,      ReadZmq,      ReadBL,       ReadTcp,           ReadTrade, ReadDealInfo,
      ReadMarkets,  ReadTradePriceInfos, ReadUserInfo, ReadTradeCfg, ReadTradeUserInfo, ReadDebug,
      ReadProxy,  // read back too, so that the proxy settings survive a restart
  };
  return kReaders;
}

std::span<const RootReader> LayoutFileReaders() {
  static const RootReader kReaders[] = {
      ReadLayoutMainFrame, ReadLayoutPopUpBox, ReadLayoutButton,
      ReadLayoutInputBox,  ReadLayoutControls, ReadLayoutFontStyles,
  };
  return kReaders;
}

std::span<const OtherFile> OtherFiles() {
  static constexpr OtherFile kFiles[] = {
      {Folder::kConfig, "img.json", ReadImgFile},
      {Folder::kStyle, "tabstyle.json", ReadTabStyleFile},
      {Folder::kStyle, "editstyle.json", ReadEditStyleFile},
      {Folder::kStyle, "colorstyle.json", ReadColorStyleFile},
      {Folder::kConfig, "img0.json", ReadImg0File},
      {Folder::kConfig, "futurestradetimes.json", ReadFuturesTradeTimesFile},
      {Folder::kConfig, "comkey.json", ReadComKeyFile},
      {Folder::kConfig, "tradematchstoporder.json", ReadTradeMatchStopOrderFile},
      {Folder::kConfig, "warningcontract.json", ReadWarningContractFile},
      {Folder::kConfig, "blackstatic.json", ReadBlackStaticFile},
  };
  return kFiles;
}

}  // namespace zt::cfg
