// The title bar's six menus as one table: in menu order, each row a menu
// item (or a separator) of the menu of one title button, optionally inside
// a submenu, with what choosing it does. CTitleWnd builds every menu and
// handles every choice from this table alone. Constant data.
#pragma once

#include "ztbase/url/UrlHandle.h"

namespace ztwnd_title {

// The action decides which of a row's other fields mean something: `command` for the two bus
// actions, `title` and `urlType` for a popup, `urlType` alone for the browser, `step` for a step.
// The remaining actions need no further data. A new action needs its own handling in CTitleWnd as
// well as a row here.
enum class TitleMenuAction {
  // Being first, it has the value 0, and it is also the default of TitleMenuItem::action.
  kSeparator,
  // Kept apart from kBusEvent because the command goes out under a different key, although both
  // address the same dialog.
  kBusMenuCall,     // "ztclientDlg" with MenuItemCall = command
  kBusEvent,        // "ztclientDlg" with Event = command
  kCheckVersion,    // the version check
  kRefresh,         // the refresh button's command
  kExitTypeSet,     // the exit-behaviour dialog
  kExit,            // SC_CLOSE to the main window, without the dialog
  // Used by the rows of menus 4 and 5 other than separators; each of them names a page, and the
  // fields it leaves out stay as they are.
  kStep,            // the current step changed by `step`
  kPopup,           // a popup page of urlType titled `title`
  kDefaultBrowser,  // urlType in the default browser
  // The row carries no urlType, since the page depends on the user and not on a fixed address.
  kAccountPage,     // the account page of the remembered user
};

// A step field left as the current step has it.
inline constexpr int kKeep = -1;
// emKlineMapCount: 3 becomes 4, other counts stay.
inline constexpr int kRaiseThreeToFour = -2;

// The fields of STEP_CONF a menu step changes; an exchange also clears the
// step's contract.
struct TitleStepFields {
  // In the table, exchange lists use 1, the "ZXPZ" list 2 and the charts 3, while 6 and 9 belong
  // to 特色F10 and 成交明细. Rows set these fields by designated initializers, which C++ requires in
  // declaration order, so moving a member breaks the rows that name it.
  int page = kKeep;
  // Here nullptr plays the part of kKeep. Just the rows of menu 4 set it, so the chart and
  // indicator rows of menu 5 leave the exchange and the contract alone.
  const wchar_t* exchange = nullptr;
  // 0 is a real value, used by 分时图, which is why "keep" has to be -1. 特色F10 and 成交明细 leave the
  // field as it is.
  int kline = kKeep;  // bIsKLineWnd
  // The numbers do not follow the menu order: 1分 to 240分 are 8 to 16, yet stand above 日K to 年K,
  // which are 2 to 7. 分时图 sets 0, and K线图 sets none, so it returns to the chart with the cycle
  // unchanged.
  int cycle = kKeep;  // emKlineCycle
  // MA sets 0 and BOLL 1. 成交明细 also sets 1, together with page 9, so the value has to be read
  // along with the page.
  int maOrOther = kKeep;
  // An explicit number, not the position in the submenu: BIAS is the fifth indicator listed from
  // VOL on but has 9, while CR, listed after DMI, has 4. Reordering the rows is therefore harmless
  // as long as each keeps its number.
  int index = kKeep;  // emKlineIndex
  // The value is the number of charts plus 2: 一图组合 is 3 and 四图组合 is 6. The rows from VOL to TRIX
  // use kRaiseThreeToFour, so a one-chart layout (3) becomes the two-chart one (4) while 5 stays
  // 5. That marker is -2, so it must be told apart from both kKeep and a real count before
  // anything is stored.
  int mapCount = kKeep;
};

// Rows name just the fields they need, and the defaults fill the rest. The initializers must
// follow the declaration order, so a new field may go anywhere with a default, but swapping two
// existing ones stops the table from compiling.
struct TitleMenuItem {
  // Has no default: a row that left it out would get 0, a number no row uses. The values must
  // follow CTitleWnd::ButtonID if that enumeration is renumbered.
  int menu;                          // the CTitleWnd::ButtonID of the menu's button
  // nullptr places the row directly in the menu. Rows of one submenu repeat its caption and stand
  // together, separators included. The literals need not share an address, so captions are to be
  // compared by text, not by pointer.
  const wchar_t* submenu = nullptr;  // the caption of the submenu holding the row
  // Unique among the items of all six menus, so an id alone identifies the row that was chosen.
  // The sequence has gaps, such as 22240, so a row cannot be found by subtracting the first id.
  unsigned id = 0;                   // 0 for a separator
  // Stays nullptr for separators; code that walks the table must look at the action before using
  // it.
  const wchar_t* caption = nullptr;
  TitleMenuAction action = TitleMenuAction::kSeparator;
  // Set for the bus actions alone. The receiver matches this text, so its spelling and case are
  // part of the contract: "SysMenuLoginAgain" has capitals, "warninglistopen" has none.
  const char* command = nullptr;
  // Separate from the caption because the two can differ: the row 关于 opens a page titled 默玄台.
  const wchar_t* title = nullptr;
  // The default is the enumeration's zero value, not a marker for "none", so it has meaning just
  // in kPopup and kDefaultBrowser rows.
  CUrlHandle::URL_TYPE urlType = CUrlHandle::URL_TYPE{};
  // The default keeps every field, so a row without a step describes no change to the current one.
  TitleStepFields step = {};
};

// One item a line, however long, so that the menus read as a table.
// clang-format off
inline constexpr TitleMenuItem kTitleMenu[] = {
    {.menu = 3, .id = 22231, .caption = L"重新登录服务器", .action = TitleMenuAction::kBusMenuCall, .command = "SysMenuLoginAgain"},
    {.menu = 3, .action = TitleMenuAction::kSeparator},
    {.menu = 3, .id = 22232, .caption = L"检查新版本", .action = TitleMenuAction::kCheckVersion},
    {.menu = 3, .id = 22233, .caption = L"刷新数据", .action = TitleMenuAction::kRefresh},
    {.menu = 3, .id = 22234, .caption = L"退出方式设置", .action = TitleMenuAction::kExitTypeSet},
    {.menu = 3, .action = TitleMenuAction::kSeparator},
    {.menu = 3, .id = 22235, .caption = L"退出", .action = TitleMenuAction::kExit},
    {.menu = 4, .id = 22236, .caption = L"自选品种", .action = TitleMenuAction::kStep, .step = {.page = 2, .exchange = L"ZXPZ"}},
    {.menu = 4, .action = TitleMenuAction::kSeparator},
    {.menu = 4, .id = 22237, .caption = L"上海黄金", .action = TitleMenuAction::kStep, .step = {.page = 1, .exchange = L"SGE"}},
    {.menu = 4, .id = 22238, .caption = L"国际黄金", .action = TitleMenuAction::kStep, .step = {.page = 1, .exchange = L"GOLD"}},
    {.menu = 4, .id = 22239, .caption = L"伦敦LME", .action = TitleMenuAction::kStep, .step = {.page = 1, .exchange = L"LME"}},
    {.menu = 4, .id = 22241, .caption = L"外汇", .action = TitleMenuAction::kStep, .step = {.page = 1, .exchange = L"FOREX"}},
    {.menu = 4, .id = 22242, .caption = L"纸黄金", .action = TitleMenuAction::kStep, .step = {.page = 1, .exchange = L"PG"}},
    {.menu = 4, .id = 22243, .caption = L"Comex期金", .action = TitleMenuAction::kStep, .step = {.page = 1, .exchange = L"CME"}},
    {.menu = 5, .id = 22247, .caption = L"分时图", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 0, .cycle = 0}},
    {.menu = 5, .id = 22248, .caption = L"K线图", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1}},
    {.menu = 5, .id = 22249, .caption = L"特色F10", .action = TitleMenuAction::kStep, .step = {.page = 6}},
    {.menu = 5, .submenu = L"技术指标", .id = 22250, .caption = L"MA", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .maOrOther = 0}},
    {.menu = 5, .submenu = L"技术指标", .id = 22251, .caption = L"BOLL", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .maOrOther = 1}},
    {.menu = 5, .submenu = L"技术指标", .action = TitleMenuAction::kSeparator},
    {.menu = 5, .submenu = L"技术指标", .id = 22252, .caption = L"VOL", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .index = 0, .mapCount = kRaiseThreeToFour}},
    {.menu = 5, .submenu = L"技术指标", .id = 22253, .caption = L"MACD", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .index = 1, .mapCount = kRaiseThreeToFour}},
    {.menu = 5, .submenu = L"技术指标", .id = 22254, .caption = L"KDJ", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .index = 2, .mapCount = kRaiseThreeToFour}},
    {.menu = 5, .submenu = L"技术指标", .id = 22255, .caption = L"RSI", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .index = 3, .mapCount = kRaiseThreeToFour}},
    {.menu = 5, .submenu = L"技术指标", .id = 22256, .caption = L"BIAS", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .index = 9, .mapCount = kRaiseThreeToFour}},
    {.menu = 5, .submenu = L"技术指标", .id = 22257, .caption = L"BRAR", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .index = 10, .mapCount = kRaiseThreeToFour}},
    {.menu = 5, .submenu = L"技术指标", .id = 22258, .caption = L"CCI", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .index = 11, .mapCount = kRaiseThreeToFour}},
    {.menu = 5, .submenu = L"技术指标", .id = 22259, .caption = L"DMI", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .index = 12, .mapCount = kRaiseThreeToFour}},
    {.menu = 5, .submenu = L"技术指标", .id = 22260, .caption = L"CR", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .index = 4, .mapCount = kRaiseThreeToFour}},
    {.menu = 5, .submenu = L"技术指标", .id = 22261, .caption = L"PSY", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .index = 5, .mapCount = kRaiseThreeToFour}},
    {.menu = 5, .submenu = L"技术指标", .id = 22262, .caption = L"WR", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .index = 6, .mapCount = kRaiseThreeToFour}},
    {.menu = 5, .submenu = L"技术指标", .id = 22263, .caption = L"DMA", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .index = 7, .mapCount = kRaiseThreeToFour}},
    {.menu = 5, .submenu = L"技术指标", .id = 22264, .caption = L"TRIX", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .index = 8, .mapCount = kRaiseThreeToFour}},
    {.menu = 5, .id = 22265, .caption = L"成交明细", .action = TitleMenuAction::kStep, .step = {.page = 9, .maOrOther = 1}},
    {.menu = 5, .submenu = L"周期切换", .id = 22266, .caption = L"1分", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .cycle = 8}},
    {.menu = 5, .submenu = L"周期切换", .id = 22267, .caption = L"3分", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .cycle = 9}},
    {.menu = 5, .submenu = L"周期切换", .id = 22268, .caption = L"5分", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .cycle = 10}},
    {.menu = 5, .submenu = L"周期切换", .id = 22269, .caption = L"15分", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .cycle = 11}},
    {.menu = 5, .submenu = L"周期切换", .id = 22270, .caption = L"30分", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .cycle = 12}},
    {.menu = 5, .submenu = L"周期切换", .id = 22271, .caption = L"60分", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .cycle = 13}},
    {.menu = 5, .submenu = L"周期切换", .id = 22272, .caption = L"120分", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .cycle = 14}},
    {.menu = 5, .submenu = L"周期切换", .id = 22273, .caption = L"180分", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .cycle = 15}},
    {.menu = 5, .submenu = L"周期切换", .id = 22274, .caption = L"240分", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .cycle = 16}},
    {.menu = 5, .submenu = L"周期切换", .id = 22275, .caption = L"日K", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .cycle = 2}},
    {.menu = 5, .submenu = L"周期切换", .id = 22276, .caption = L"周K", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .cycle = 3}},
    {.menu = 5, .submenu = L"周期切换", .id = 22277, .caption = L"月K", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .cycle = 4}},
    {.menu = 5, .submenu = L"周期切换", .id = 22278, .caption = L"季K", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .cycle = 5}},
    {.menu = 5, .submenu = L"周期切换", .id = 22279, .caption = L"半年K", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .cycle = 6}},
    {.menu = 5, .submenu = L"周期切换", .id = 22280, .caption = L"年K", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .cycle = 7}},
    {.menu = 5, .submenu = L"多图组合", .id = 22281, .caption = L"一图组合", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .mapCount = 3}},
    {.menu = 5, .submenu = L"多图组合", .id = 22282, .caption = L"二图组合", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .mapCount = 4}},
    {.menu = 5, .submenu = L"多图组合", .id = 22283, .caption = L"三图组合", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .mapCount = 5}},
    {.menu = 5, .submenu = L"多图组合", .id = 22284, .caption = L"四图组合", .action = TitleMenuAction::kStep, .step = {.page = 3, .kline = 1, .mapCount = 6}},
    {.menu = 6, .id = 22287, .caption = L"预警列表", .action = TitleMenuAction::kBusEvent, .command = "warninglistopen"},
    {.menu = 6, .id = 22288, .caption = L"新增预警", .action = TitleMenuAction::kBusEvent, .command = "warningsetopen"},
    {.menu = 9, .id = 22289, .caption = L"账号设置", .action = TitleMenuAction::kAccountPage},
    {.menu = 9, .id = 22290, .caption = L"在线客服", .action = TitleMenuAction::kPopup, .title = L"在线客服", .urlType = CUrlHandle::kfIndex},
    {.menu = 10, .id = 22291, .caption = L"热键帮助", .action = TitleMenuAction::kPopup, .title = L"热键帮助", .urlType = CUrlHandle::keyHelp},
    {.menu = 10, .id = 22292, .caption = L"常见问题", .action = TitleMenuAction::kPopup, .title = L"常见问题", .urlType = CUrlHandle::help},
    {.menu = 10, .id = 22293, .caption = L"电话服务", .action = TitleMenuAction::kPopup, .title = L"电话服务", .urlType = CUrlHandle::call},
    {.menu = 10, .id = 22294, .caption = L"反馈留言", .action = TitleMenuAction::kPopup, .title = L"", .urlType = CUrlHandle::ask},
    {.menu = 10, .id = 22295, .caption = L"澜栖官网", .action = TitleMenuAction::kDefaultBrowser, .urlType = CUrlHandle::zetracom},
    {.menu = 10, .id = 22296, .caption = L"关于", .action = TitleMenuAction::kPopup, .title = L"默玄台", .urlType = CUrlHandle::about},
};
// clang-format on

}  // namespace ztwnd_title
