// The readers that the three loaders of ZtCfg run, in their fixed order.
// Each file's records live in the file that reads them; these tables only
// name the readers. Internal to ztbase; used on the UI thread at start.
#pragma once

#include <rapidjson/document.h>

#include <span>

namespace zt::cfg {

// Reads what it owns from the root of a parsed file; the root may be of any
// JSON type, and a reader checks the type of everything it reads.
using RootReader = void (*)(const rapidjson::Value& root);

enum class Folder { kConfig, kStyle };

struct OtherFile {
  Folder folder;
  const char* name;
  RootReader read;
};

// The section readers of "config.json", in reading order.
std::span<const RootReader> ConfigFileReaders();
// The section readers of "layout.json", in reading order.
std::span<const RootReader> LayoutFileReaders();
// The files of LoadOtherFile, in reading order.
std::span<const OtherFile> OtherFiles();

// ---- Readers of the other files, each defined beside its records ----------
void ReadComKeyFile(const rapidjson::Value& root);  // "comkey.json"

// "layout.json" (style/LayoutFile.cpp).
void ReadLayoutMainFrame(const rapidjson::Value& root);
void ReadLayoutPopUpBox(const rapidjson::Value& root);
void ReadLayoutButton(const rapidjson::Value& root);
void ReadLayoutInputBox(const rapidjson::Value& root);
void ReadLayoutControls(const rapidjson::Value& root);
void ReadLayoutFontStyles(const rapidjson::Value& root);

// "img.json", "img0.json" (style/ImageCatalog.cpp).
void ReadImgFile(const rapidjson::Value& root);
void ReadImg0File(const rapidjson::Value& root);

// "colorstyle.json", "tabstyle.json", "editstyle.json" (style/StyleFiles.cpp).
void ReadColorStyleFile(const rapidjson::Value& root);
void ReadTabStyleFile(const rapidjson::Value& root);
void ReadEditStyleFile(const rapidjson::Value& root);

// "warningcontract.json", "blackstatic.json", "futurestradetimes.json"
// (config/ContractLists.cpp).
void ReadWarningContractFile(const rapidjson::Value& root);
void ReadBlackStaticFile(const rapidjson::Value& root);
void ReadFuturesTradeTimesFile(const rapidjson::Value& root);

// "tradematchstoporder.json" (config/StopOrders.cpp).
void ReadTradeMatchStopOrderFile(const rapidjson::Value& root);

}  // namespace zt::cfg
