/*
 * Fills the shared TradeSkin from an ini file by walking one table that ties a section and key
 * name to a field of the structure and a default. The type of the member pointer in a table row
 * decides how its text is read: as a font, a colour, a number or a list of names. LoadTradeSkinIni
 * first empties the lists and then makes one pass in table order; TradeSkinKeys walks the same
 * table, so a new row shows up in both.
 */
#include "ztwnd/trade/TradeSkin.h"

#include <variant>

#include "platform/base/Profile.h"
#include "ztbase/text/Encoding.h"
#include "ztwnd/framework/WndHelpers.h"

TTradeSkin TradeSkin{};

namespace {

using Font = LOGFONTW TTradeSkin::*;
using Colour = COLORREF TTradeSkin::*;
using Size = int TTradeSkin::*;
using List = std::vector<std::string> TTradeSkin::*;

// One row of the table: where the value stands in the file, which field takes it and what applies
// when the key is absent.
struct Key {
  const char* section;
  const char* name;
  // The alternative held here selects the branch in LoadTradeSkinIni, so a field of another type
  // needs a new alternative and a new branch.
  std::variant<Font, Colour, Size, List> field;
  const char* defaultText;  // fonts, colours; lists: the UTF-8 default ("" none)
  // Read for number fields alone; the macros put 0 here for the other kinds.
  int defaultSize;
};

constexpr const char* kFont = "10,0,100,0,Microsoft Yahei";
constexpr const char* kRed = "255,0,0";
constexpr const char* kWhite = "255,255,255";
constexpr const char* kSys = "TradeSystem";
constexpr const char* kVeneer = "TabVeneerBar";
constexpr const char* kList = "TabListArea";
constexpr const char* kProxy = "TradePorxySetting";
constexpr const char* kGold = "InOutGold";

// The key name is the field name turned into text, so renaming a field in TTradeSkin also changes
// the key looked up in the file. A key whose name differs from its field needs a row written out
// by hand, as ProxyCheckerGap has.
#define ZT_FONT(section, name) \
  { section, #name, &TTradeSkin::name, kFont, 0 }
#define ZT_COLOUR(section, name, dflt) \
  { section, #name, &TTradeSkin::name, dflt, 0 }
// A number has no default text; its null must not reach the font, colour or list parsers.
#define ZT_SIZE(section, name, dflt) \
  { section, #name, &TTradeSkin::name, nullptr, dflt }
#define ZT_LIST(name, dflt) \
  { kList, #name, &TTradeSkin::name, dflt, 0 }

// In read order.
const Key kKeys[] = {
    ZT_FONT(kSys, NormalFont),
    ZT_FONT(kSys, LoginFont),
    ZT_FONT(kSys, ForgetTxtFont),
    ZT_FONT(kSys, LoginToolTipTxtFont),
    ZT_FONT(kSys, ConfirmBtnFont),
    ZT_FONT(kSys, AppBarTxtFont),
    ZT_FONT(kSys, QueryButtonFont),
    ZT_FONT(kVeneer, font1),
    ZT_FONT(kVeneer, font2),
    ZT_FONT(kVeneer, font3),
    ZT_FONT(kVeneer, font4),
    ZT_FONT(kList, TabFont),
    ZT_COLOUR(kSys, CancelBtnTxtNormal, kRed),
    ZT_COLOUR(kSys, CancelBtnBkNormal, kRed),
    ZT_COLOUR(kSys, CancelBtnBkHover, kRed),
    ZT_COLOUR(kSys, CancelBtnDisableBorder, kRed),
    ZT_COLOUR(kSys, CancelBtnDisableTxt, kRed),
    ZT_COLOUR(kSys, CancelBtnHoverBorder, kRed),
    ZT_SIZE(kProxy, ProxyCheckerLeftMargin, 15),
    ZT_SIZE(kProxy, ProxyCheckerLeftInterval, 15),
    ZT_SIZE(kProxy, ProcxyInterval2, 15),
    ZT_SIZE(kProxy, ProcxyInterval3, 15),
    ZT_SIZE(kProxy, ProxyCheckerTopMargin, 15),
    {kProxy, "ProxyCheckerTopMargin", &TTradeSkin::ProxyCheckerGap, nullptr, 15},
    ZT_SIZE(kProxy, ProcxyBtnRightMargin, 15),
    ZT_SIZE(kProxy, ProcxyBtnBttomMargin, 15),
    ZT_COLOUR(kSys, ForgetTxtClrHot, kWhite),
    ZT_COLOUR(kSys, LoginBtnTxt, kWhite),
    ZT_COLOUR(kSys, LoginBtnBkNomal, kWhite),
    ZT_COLOUR(kSys, LoginToolTipTxt, kWhite),
    ZT_COLOUR(kSys, LoginBtnBkHover, kWhite),
    ZT_COLOUR(kSys, LoginBtnBkPress, kWhite),
    ZT_COLOUR(kSys, DropDownListNormal, kWhite),
    ZT_COLOUR(kSys, DropDownListSel, kWhite),
    ZT_COLOUR(kSys, DropDownListBorder, kWhite),
    ZT_COLOUR(kSys, DropDownListTxtNormal, kWhite),
    ZT_COLOUR(kSys, DropDownListTxtSel, kWhite),
    ZT_SIZE(kSys, DropDownListItemHight, 15),
    ZT_SIZE(kSys, AppBarWidth, 15),
    ZT_COLOUR(kSys, AppBarBorder, kWhite),
    ZT_COLOUR(kSys, AppBarSecondLevelItemBk, kWhite),
    ZT_COLOUR(kSys, AppBarSecondLevelItemBkHot, kWhite),
    ZT_COLOUR(kSys, AppBarSecondLevelItemBkPres, kWhite),
    ZT_COLOUR(kSys, AppbarTxtHot, kWhite),
    ZT_COLOUR(kSys, AppbarSelectTxtClr, kWhite),
    ZT_SIZE(kSys, BtnWidth, 15),
    ZT_SIZE(kSys, BtnHight, 15),
    ZT_SIZE(kVeneer, LockBtnWidth, 15),
    ZT_SIZE(kVeneer, LockBtnHight, 15),
    ZT_SIZE(kVeneer, IntervalLock, 15),
    ZT_SIZE(kVeneer, OpenBtnWidth, 15),
    ZT_SIZE(kVeneer, OpenBtnHight, 15),
    ZT_SIZE(kVeneer, IntervalOpen, 15),
    ZT_SIZE(kList, BtnRightMargin, 15),
    ZT_SIZE(kList, StopBtnWidth, 15),
    ZT_SIZE(kList, Hight, 15),
    ZT_SIZE(kList, AllCloseBtnWidth, 15),
    ZT_SIZE(kList, Close13BtnWidth, 15),
    ZT_SIZE(kList, Close12BtnWidth, 15),
    ZT_SIZE(kList, Interval, 15),
    ZT_COLOUR(kList, StopBtnNormal, kWhite),
    ZT_COLOUR(kList, StopBtnHover, kWhite),
    ZT_COLOUR(kList, StopBtnPres, kWhite),
    ZT_COLOUR(kList, StopBtnDisable, kWhite),
    ZT_COLOUR(kList, StopBtnTxtNormal, kWhite),
    ZT_COLOUR(kList, StopBtnTxtHover, kWhite),
    ZT_COLOUR(kList, StopBtnTxtPres, kWhite),
    ZT_COLOUR(kList, StopBtnTxtDisable, kWhite),
    // The grids read positions by column (contract, lots, direction; 7 the
    // stop button), orders and deals their contract at 2 and 3: the
    // defaults keep those places.
    ZT_LIST(PositionColName, "合约代码|持仓量|方向|开仓均价|持仓均价|浮动盈亏|占用保证金|止损盈"),
    ZT_LIST(OrderColNames, "委托时间|委托状态|合约代码|委托类型|委托价格|委托数量|已成交|可撤单|已撤单"),
    ZT_LIST(TradeColNames, "成交时间|交易类型|成交价格|合约代码|成交数量|成交额|手续费|平仓盈亏"),
    ZT_LIST(HistoryOrderColNames, ""),
    ZT_LIST(HistoryTradeColNames, ""),
    ZT_LIST(HistoryInOutMoneyColNames, ""),
    ZT_LIST(HistoryMoneyChangeColNames, ""),
    ZT_COLOUR(kSys, GridLineColor, kWhite),
    ZT_FONT(kGold, BalanceNameBtnFont),
    ZT_FONT(kGold, BalanceDataBtnFont),
    ZT_FONT(kGold, DynamicRightsNameBtnFont),
    ZT_FONT(kGold, DynamicRightsDataBtnFont),
    ZT_FONT(kGold, NormalBtnFont),
    ZT_SIZE(kVeneer, AuTDMaxNumHand, 1000),
    ZT_SIZE(kVeneer, AgTDMaxNumHand, 2000),
    ZT_SIZE(kVeneer, mAuTDMaxNumHand, 2000),
};

#undef ZT_FONT
#undef ZT_COLOUR
#undef ZT_SIZE
#undef ZT_LIST

// The limits count bytes with the closing zero: a font or colour keeps at most 63 bytes and a list
// at most 255. List names are GBK, where a Chinese character takes two bytes, so 255 bytes hold at
// most 127 of them, separators aside.
constexpr DWORD kTextBuffer = 64;
constexpr DWORD kListBuffer = 256;

// The size must not exceed kListBuffer, the room of the local buffer. Longer text in the file is
// cut to fit.
std::string ReadText(const Key& key, const std::string& path, DWORD size, const char* dflt) {
  char buffer[kListBuffer] = {};
  GetPrivateProfileStringA(key.section, key.name, dflt, buffer, size, path.c_str());
  return buffer;
}

}  // namespace

bool LoadTradeSkinIni() {
  TTradeSkin& skin = TradeSkin;
  // Makes a repeated load start from empty lists, so that the test for an empty list further down
  // speaks of this load and not of an earlier one.
  for (const Key& key : kKeys)
    if (const List* list = std::get_if<List>(&key.field)) (skin.*(*list)).clear();

  // Paths stay UTF-8: the folder may hold characters GBK lacks.
  const std::string filePath = zt::WideToUtf8(GetExeDirectory().GetString()) + "skin.ini";
  for (const Key& key : kKeys) {
    if (const Font* font = std::get_if<Font>(&key.field)) {
      const LOGFONTW fallback = ParseFontSpec(key.defaultText);
      // The default serves twice: as text when the key is missing, and in parsed form as the
      // fallback handed to the parser. The colour branch works the same way.
      skin.*(*font) = ParseFontSpec(ReadText(key, filePath, kTextBuffer, key.defaultText), fallback);
      // Overrides the height after parsing, so a height given for font3 in the file has no effect.
      // The negative value asks for a character height of 14 rather than a cell height.
      if (*font == &TTradeSkin::font3) (skin.*(*font)).lfHeight = -14;
    } else if (const Colour* colour = std::get_if<Colour>(&key.field)) {
      const COLORREF fallback = ParseRgbColor(key.defaultText);
      skin.*(*colour) = ParseRgbColor(ReadText(key, filePath, kTextBuffer, key.defaultText), fallback);
    } else if (const Size* size = std::get_if<Size>(&key.field)) {
      skin.*(*size) = static_cast<int>(GetPrivateProfileIntA(key.section, key.name, key.defaultSize, filePath.c_str()));
    } else if (const List* list = std::get_if<List>(&key.field)) {
      std::vector<std::string>& names = skin.*(*list);
      // Read with an empty default on purpose: the built-in names are UTF-8 while the file's are
      // taken as GBK. When the file yields no names the default is converted first, so the list
      // holds GBK either way. Keys whose default is empty have no built-in names.
      SplitFields(ReadText(key, filePath, kListBuffer, ""), '|', names);
      if (names.empty()) SplitFields(zt::Utf8ToGbk(key.defaultText), '|', names);
    }
  }
  return true;
}

// A key that feeds two fields appears twice: ProxyCheckerTopMargin is listed once for its own
// field and once for ProxyCheckerGap.
std::vector<std::pair<std::string, std::string>> TradeSkinKeys() {
  std::vector<std::pair<std::string, std::string>> keys;
  for (const Key& key : kKeys) keys.emplace_back(key.section, key.name);
  return keys;
}
