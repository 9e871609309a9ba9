// ZtCfg: the facade over the configuration files in "cfg/" beside the
// programs. It holds no instance data: every record it serves is class-wide
// storage of ztbase, one copy per process; a caller builds a ZtCfg on the
// stack, calls one operation and drops it.
//
// Threading: the loaders run once on the UI thread at start, before any
// other thread exists; afterwards the loaded values are only read, from any
// thread. Setters run on the UI thread. The path builders, JSON helpers and
// text conversions share nothing and may run concurrently.
#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/base/Windows.h"
#include "ztbase/ZtBaseExport.h"
#include "ztbase/config/Accounts.h"
#include "ztbase/config/ConfigFile.h"
#include "ztbase/config/StopOrders.h"
#include "ztbase/style/ImageCatalog.h"
#include "ztbase/style/LayoutFile.h"
#include "ztbase/style/RgbBytes.h"
#include "ztbase/style/StyleFiles.h"

// The position of a group of commands in "comkey.json".
enum EmComKey : int {};

class ZTBASE_API ZtCfg {
 public:
  // ---- Folders (each ends in '/') -----------------------------------------
  std::string GetCurDirectory();                       // the program folder
  std::string GetCfgDirectory();                       // + "cfg/"
  std::string GetLayoutDirectory();                    // + "cfg/skin/modules/layout/"
  std::string GetConfigFile(const std::string& name);  // configuration folder + name
  std::string GetJsonFile(const std::string& name);    // style folder + name

  // ---- JSON helpers ---------------------------------------------------------
  // Strict JSON (no comments, no trailing commas) after an optional
  // byte-order mark, nested at most zt::json::kMaxDepth deep. False when the
  // file cannot be opened (the document is untouched) or does not parse (the
  // document then holds null). See ztbase/json/JsonFile.h, whose UpdateFile
  // is the way to rewrite a file that was read.
  static bool ParseJson(const std::string& path, rapidjson::Document& doc);
  // Pretty: four blanks per level, lines ending in CR LF, no line break after
  // the last bracket; compact otherwise. The file is replaced whole by
  // renaming a complete copy over it; false, with the old file untouched,
  // when it cannot be written.
  static bool PutJson(const std::string& path, const rapidjson::Document& doc, bool pretty);
  static rapidjson::Value ToValue(const std::string& text, rapidjson::Document::AllocatorType& alloc);
  // A JSON string holding the decimal text of the number.
  static rapidjson::Value ToValue(int number, rapidjson::Document::AllocatorType& alloc);

  // ---- Text conversions (up to the first zero character) -------------------
  static std::wstring UTF8toUNICODE(const std::string& text);
  static std::string UNICODEtoUTF8(const std::wstring& text);
  static std::wstring GBKtoUNICODE(const std::string& text);
  static std::string UNICODEtoGBK(const std::wstring& text);

  // ---- Instrument ids --------------------------------------------------------
  // "Au(T+D).SGE" gives the code "Au(T+D)" and the exchange "SGE"; an id
  // without '.' leaves both outputs as they were.
  static void SplitObj(const std::string& id, std::string& code, std::string& exchange);
  // Whether the id matches the pattern: exchange "*" matches any; the first
  // '*' of the pattern's code stands for at least one character; letters
  // compare case-insensitively.
  static bool CmpObj(const std::string& id, const std::string& pattern);

  // ---- Colours ---------------------------------------------------------------
  // Red, green and blue from bits 16-23, 8-15 and 0-7 of the hexadecimal
  // number at the start of the text; zeros when the text holds no "0x".
  static TRgbBytes ParseHexColor(const std::string& text);

  // ---- Loaders (called once at start) -------------------------------------
  bool LoadConfigFile(const std::string& name);  // "config.json"
  bool LoadLayOutFile(const std::string& name);  // "layout.json"
  bool LoadOtherFile();                          // the ten other files; always true

  // ---- config.json: servers, switches, markets, proxy ----------------------
  // Copies of the loaded values (defaults: ip "127.0.0.1", port 0, delay
  // 5000 ms). A setter stores its record and rewrites only its own section
  // of "cfg/config.json"; false when the file could not be written, or
  // exists but could not be read (it is then left as it is). The record in
  // memory holds the new values all the same. Every record access takes one
  // lock, so setters may run beside readers.
  std::string GetZmqIP();
  int GetZmqPort();
  std::string GetBLIP();
  int GetBLPort();
  std::string GetTcpIP();
  int GetTcpPort();
  std::string GetTradeIP();
  int GetTradePort();
  int GetTradeDelay();
  std::string GetTradeCfgIP();
  int GetTradeCfgPort();
  int GetTradeCfgDelay();
  // "KeyUrl", read from the file at each call; empty when absent.
  std::string GetKeyUrl();
  bool GetDealInfo(TDealInfo& info);
  bool SetDealInfo(const TDealInfo& info);
  // False, leaving the vector as it was, when no market is loaded.
  bool GetAllMarkets(std::vector<TMarketsInfo>& markets);
  // The shown markets in file order; false only when none is loaded.
  bool GetShowMarkets(std::vector<TMarketsInfo>& markets);
  // False, leaving the vector as it was, when the list is empty.
  bool GetTradPriceInfo(std::vector<TTradePriceInfo>& prices);
  // Appends the limit (an earlier one of the same contract stays).
  bool SetTradPriceInfo(const TTradePriceInfo& price);
  // The password in clear; the file holds it protected.
  bool GetProxyInfo(TProxyInfo& info);
  bool SetProxyInfo(const TProxyInfo& info);
  bool GetShortKeyInfo(ShortKeyInfo& info);
  bool GetThridLoginCfgPath(ThridLoginInfo& info);
  bool GetDbgInfo(TDbgInfo& info);

  // ---- config.json: remembered accounts --------------------------------------
  // Getters give clear text; setters store and write every text protected.
  bool GetUserInfo(TUserInfo& info);
  bool SetUserInfo(const TUserInfo& info);
  bool GetTradeUserInfo(TradeUserInfo& info);
  bool SetTradeUserInfo(const TradeUserInfo& info);
  // Writes the protected texts of both accounts and the proxy password
  // again under the protection settings now in force (after the
  // installation got a key of its own); a section without one is left as
  // it is. False when a rewrite failed.
  bool ReprotectStoredFields();

  // ---- Back-command groups ("comkey.json") --------------------------------
  // Appends the group's "first", "second" and "third" commands in order,
  // stopping at the first empty one; nothing for a key beyond the table.
  void GetComKeyInfo(const EmComKey& key, std::vector<std::string>& cmds);
  // Records the group as a step of the back-command history; the commands
  // are not sent. An empty group records nothing.
  void SendCmdToBackManager(EmComKey key);

  // ---- Web addresses ("urlCfg.json", read again on every call) ------------
  // Empties `info`, then puts the entry's string members "url" and
  // "testUrl" into it. False only when the file is missing or malformed.
  static bool GetUrlInfo(std::string key, std::map<std::string, std::string>& info);
  // The decimal strings "width" and "height" of "defaultWidthAndHeight",
  // each set only when present. False when the file is missing or malformed.
  static bool GetUrlDefaultWidhtAndHeight(int& width, int& height);

  // ---- Layout file ("layout.json") --------------------------------------------
  // Copies of the records read at start; zeros when the file was missing.
  bool GetMainFrame(TMainFrame& out);
  bool GetPopUpBox(TPopUpBox& out);
  bool GetButton(TButtonInfo& out);
  TBaseInfo GetButtonWH(const EmButtonWH& index);  // {0, 0} out of range
  bool GetInputBox(TInputBox& out);
  TBaseInfo GetInputBoxWH(const EmInputBoxWH& index);  // {0, 0} out of range
  bool GetControls(TControls& out);
  LOGFONTW GetFontStyle(const EmFontStyle& index);  // all zero out of range
  // Reads the item of "tradetitle" from the file on every call; false when
  // the file cannot be read. What the item does not give stays unchanged.
  static bool GetTradeTitleLayOut(std::string item, TLayOutTradeTitle& out);

  // ---- Image catalogues ("img.json", "img0.json") -------------------------
  bool GetZtImg(TZtImgInfo& out);
  bool GetZtNewImg(TZtImgInfoNew& out);
  TImgIcon GetZtNewImgIcon(const EmImgIcon& index);  // empty paths out of range
  TMaxMinIcon GetMaxMinIcon();

  // ---- Style files ("colorstyle.json", "tabstyle.json", "editstyle.json") --
  COLORREF GetColor(const std::string& name);  // 0 when not listed
  bool HasColor(const std::string& name);      // the skin lists it
  // The colour of a name on the light pages (trade windows, warning lists):
  // "Light" + name when the skin lists it, else the name's own. One skin
  // serves dark charts and white pages, and no grey reads on both.
  COLORREF GetLightColor(const std::string& name);
  TTabStyle GetTabStyle(const EmTabStyleClr& index);    // all black out of range
  TEditStyle GetEditStyle(const EmEditSyleClr& index);  // all black out of range

  // ---- Contract lists ("warningcontract.json", "blackstatic.json",
  //      "futurestradetimes.json") -----------------------------------------------
  // False, list untouched, when there are no warning contracts.
  bool GetWarningContract(std::vector<std::string>& out);
  // The trading-minutes text of the code (case-sensitive), or "".
  std::string GetTradeTime(const std::string& code);
  // The static codes the quote data centre drops from the SGE static data.
  std::vector<std::string>& GetBlackStaticCodes();

  // ---- Stop-order bindings ("tradematchstoporder.json") -------------------
  // Each change rewrites the file at once; a failed write keeps the change
  // in memory.
  void SetTradeMatchStopOrder(const TTradeMatchStopOrder& order);
  // The first binding of the user, deal and direction; all empty when none.
  TTradeMatchStopOrder GetTradeMatchStopOrder(std::string userName, std::string tradeNo, std::string bs);
  // Removes the first binding of the user and deal.
  void DelMatchStopOrder(std::string userName, std::string tradeNo);
  // Removes every binding of the contract and direction.
  void DelGropMatchStopOrder(std::string contractId, std::string bs);
};
