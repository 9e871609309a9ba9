// The JSON configuration readers: the input's first byte chooses a file of
// the configuration folder, the rest is that file's text. The loader that
// owns the file reads it (config.json, layout.json, the ten other files,
// the log configuration, the global store's file, the web addresses), then
// the getters hand out what was read, as the programs ask for it. Choice 15
// reads the text as a record through CJsonStructParser, walking every member
// with every getter. The file is removed again, so each input stands alone.
#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "fuzz/CfgFiles.h"
#include "fuzz/FuzzSupport.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/json/JsonCpp.h"
#include "ztbase/log/LogCfgParser.h"

namespace {

void ReadConfig() {
  ZtCfg cfg;
  if (!cfg.LoadConfigFile("config.json")) return;
  TUserInfo user;
  cfg.GetUserInfo(user);
  TradeUserInfo trader;
  cfg.GetTradeUserInfo(trader);
  TProxyInfo proxy;
  cfg.GetProxyInfo(proxy);
  std::vector<TMarketsInfo> markets;
  cfg.GetAllMarkets(markets);
  cfg.GetShowMarkets(markets);
  std::vector<TTradePriceInfo> prices;
  cfg.GetTradPriceInfo(prices);
  TDealInfo deal;
  cfg.GetDealInfo(deal);
  (void)cfg.GetKeyUrl();
  (void)cfg.GetTcpIP();
  (void)cfg.GetTradeCfgDelay();
}

void ReadLayout() {
  ZtCfg cfg;
  if (!cfg.LoadLayOutFile("layout.json")) return;
  TMainFrame frame;
  cfg.GetMainFrame(frame);
  for (int i = -1; i < 12; ++i) (void)cfg.GetFontStyle(i);
  TLayOutTradeTitle title;
  ZtCfg::GetTradeTitleLayOut("drawItemText", title);
}

void ReadOthers() {
  ZtCfg cfg;
  cfg.LoadOtherFile();
  (void)cfg.GetColor("LST_COLNAME");
  (void)cfg.GetTabStyle(0);
  (void)cfg.GetEditStyle(0);
  (void)cfg.GetZtNewImgIcon(0);
  std::vector<std::string> contracts;
  cfg.GetWarningContract(contracts);
  (void)cfg.GetTradeTime("Au(T+D)");
  (void)cfg.GetBlackStaticCodes();
  (void)cfg.GetTradeMatchStopOrder("user", "1", "b");
  std::vector<std::string> cmds;
  cfg.GetComKeyInfo(static_cast<EmComKey>(0), cmds);
}

// As the log's parser reads it; the properties file it would write next is
// output, and the path it names is not followed here.
void ReadLogCfg() {
  rapidjson::Document doc;
  if (!ZtCfg::ParseJson(ZtCfg().GetConfigFile("logcfg.json"), doc)) return;
  zt_log::Categories categories;
  CJsonStructParser(&categories, "logCfg").JsonToStruct(doc);
}

void ReadGlobal() {
  ZtGlobal store;
  store.LoadGlobalFile();
  (void)store.GetStr("IpAddrTcp");
}

void ReadUrlCfg() {
  std::map<std::string, std::string> info;
  ZtCfg::GetUrlInfo("about", info);
  int width = 0, height = 0;
  ZtCfg::GetUrlDefaultWidhtAndHeight(width, height);
}

// Beside zt_fuzz::kCfgFiles, in its order.
constexpr std::array<void (*)(), zt_fuzz::kCfgFiles.size()> kReaders = {
    ReadConfig, ReadLayout, ReadOthers, ReadOthers, ReadOthers, ReadOthers, ReadOthers, ReadOthers,
    ReadOthers, ReadOthers, ReadOthers, ReadOthers, ReadLogCfg, ReadGlobal, ReadUrlCfg,
};

// A record that asks for every member with every getter and descends into
// every object member.
class Walker : public CJsonObj {
 public:
  bool Parsing(CJsonCpp& json) override {
    const rapidjson::Value& value = json.GetValue();
    if (!value.IsObject()) return json.IsHas("") || json.IsObj("");
    for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
      const std::string name(it->name.GetString(), it->name.GetStringLength());
      zt_fuzz::Check(json.IsHas(name) && json.GetValueByName(name) != nullptr, "a member that is not found");
      (void)json.GetInt(name);
      (void)json.GetUint(name);
      (void)json.GetInt64(name);
      (void)json.GetUint64(name);
      (void)json.GetDouble(name);
      (void)json.GetBool(name);
      (void)json.GetString(name);
      if (CJsonCpp* child = json.CreateObj(name)) {
        zt_fuzz::Check(json.IsObj(name), "a child of a member that is no object");
        Parsing(*child);
      }
    }
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zt_fuzz::UseScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(zt_fuzz::Bytes(data + 1, size - 1));
  const unsigned choice = data[0] % 16;
  if (choice == zt_fuzz::kCfgRecord) {
    Walker walker;
    CJsonStructParser(&walker, "").JsonToStruct(text);
    CJsonStructParser(&walker, "ThirdLogin").JsonToStruct(text);
    return 0;
  }
  const std::string path = zt_fuzz::UseScratchFolder() + zt_fuzz::kCfgFiles[choice];
  zt_fuzz::PutFile(path, text);
  kReaders[choice]();
  std::remove(path.c_str());
  return 0;
}
