// The static tables of the trade windows hosted by CTradeSysWnd: the
// history views' column captions (by column index; each view's own column
// list picks which are shown), the fund views, the stop-loss dialog, the
// trade list area, the function tree, the order-entry panel and the trade
// settings view. Constant but for the views' working texts and the tree
// items' selected flags and button slots, which their windows keep
// current. UI thread only.
#pragma once

#include "platform/base/Windows.h"
#include "platform/mfc/String.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/tables/TableEntries.h"

class CWnd;

namespace ztwnd_tables {

// ---- History views -------------------------------------------------------------
// CHistoryOrderQueryWnd
inline constexpr const wchar_t* HistoryOrderColumns[] = {
    L"委托日期", L"时间",   L"合约代码", L"交易类型", L"委托价格", L"委托数量",
    L"已成交",   L"已撤单", L"可撤单",   L"委托状态", L"委托单号",
};
// CHistoryTradeQueryWnd
inline constexpr const wchar_t* HistoryTradeColumns[] = {
    L"成交日期", L"时间", L"合约代码", L"交易类型", L"成交价", L"成交量", L"成交额", L"手续费", L"成交流水号",
};
// CHistoryInOutMoneyWnd
inline constexpr const wchar_t* HistoryInOutMoneyColumns[] = {
    L"日期", L"转账方向", L"转账金额", L"转账流水号", L"是否入帐",
};
// CHistoryMoneyChangeWnd
inline constexpr const wchar_t* HistoryMoneyChangeColumns[] = {
    L"日期", L"时间", L"存取方向", L"发生金额", L"备注", L"流水号", L"操作来源",
};

// ---- Fund views -----------------------------------------------------------------
// CInOutCapitalInfo: its captions, and its controls, whose texts it sets.
inline constexpr const wchar_t* InOutCapitalCaptions[] = {
    L"持仓保证金", L"挂单冻结", L"可用资金", L"可提资金", L"余额", L"余额", L"浮动盈亏", L"动态权益", L"资金信息", L"",
};
inline constexpr CaptionId InOutCapitalControls[] = {
    {L"", 1001}, {L"", 1002}, {L"", 1003}, {L"", 1004}, {L"", 1005}, {L"", 1006}, {L"", 1007}, {L"", 1008}, {L"", 1009},
    {L"", 1010}, {L"", 1011}, {L"", 1012}, {L"", 1013}, {L"", 1014}, {L"", 1015}, {L"", 1016}, {L"", 1017}, {L"", 1018},
};
// Empty at load; the view sets them from the replies it receives.
constexpr int kInOutCapitalTextCount = 5;
ZTWND_API extern CString InOutCapitalTexts[kInOutCapitalTextCount];

// CInOutInfo: the account information of the transfer page.
inline constexpr const wchar_t* InOutInfoLabels[] = {
    L"交易编码 :", L"银行账号 :", L"客户名称 :", L"账户状态 :", L"所属代理机构 :",
};
inline constexpr CaptionId InOutInfoControls[] = {
    {L"", 1001}, {L"交易编码 :", 1002},     {L"", 1003}, {L"客户名称 :", 1004},
    {L"", 1005}, {L"所属代理机构 :", 1006}, {L"", 1007}, {L"客户信息", 1008},
};
// Empty at load; the view sets them from the account information reply.
constexpr int kInOutInfoTextCount = 5;
ZTWND_API extern CString InOutInfoTexts[kInOutInfoTextCount];

// CInOutMoney: the fund transfer.
inline constexpr CaptionId InOutMoneyControls[] = {
    {L"金额", 1001},     {L"金额大写 :", 1002},    {L"", 1003},
    {L"资金密码", 1004}, {L"确定", 1005},          {L"", 1006},
    {L"", 1007},         {L"银行>交易账号", 1008}, {L"交易账号>银行", 1009},
};

// ---- Stop-loss and take-profit dialog (CSurplusLoss) ----------------------------
// 1001 is a placeholder for the chosen position's contract, direction and
// lot limit; 1004 and 1005, 1006 and 1007 frame the two tick-count inputs.
inline constexpr CaptionId SurplusLossControls[] = {
    {L"AUT+D,多单,可设置5手", 1001},
    {L"全部删除", 1002},
    {L"新增", 1003},
    {L"触发止损后，以最新价调整", 1004},
    {L"个最小变动价位发出委托", 1005},
    {L"触发止盈后，以最新价调整", 1006},
    {L"个最小变动价位发出委托", 1007},
    {L"例：Au(T+D)最小变动价位0.01元，30个最小变动价位即0.3元，以平多单为例，\n"
     L"会以最新价-0.3元发出止损委托；Ag(T+D)最小变动价位1元，10个最小变动价\n"
     L"位即10元，以平多单为例，会以最新价-10元发出止损委托",
     1008},
    {L"提示：修改止损止盈设置时，暂停监控该合约原设置", 1009},
    {L"取消", 1010},
    {L"确定", 1011},
    {L"止盈止损设置", 1012},
    {L"委托价设置", 1013},
    {L"", 1014},
};
// The columns of its list of settings.
inline constexpr const wchar_t* SurplusLossColumns[] = {L"设置时间", L"手数", L"止损价", L"止盈价", L"操作"};

// ---- Trade list area (CTabListArea) ---------------------------------------------
// Its grids' columns come from the trade skin file.
inline constexpr const wchar_t* TabListTabs[] = {L"持仓", L"委托", L"成交"};
inline constexpr CaptionId TabListControls[] = {
    {L"", 1001}, {L"止盈止损", 1002}, {L"全平", 1003}, {L"", 1004},      {L"", 1005},
    {L"", 1006}, {L"", 1007},         {L"反手", 1008}, {L"平1/2", 1009}, {L"平1/3", 1010},
};

// ---- Function tree (CTabTreeBar) ------------------------------------------------
// One item of the tree in creation order. The selected flag marks the
// top-level item selected when the bar is made and, in each group, the child
// selected when its parent is chosen; the bar keeps the flags current and
// puts the item's button into the slot when it makes it.
struct TradeTreeItem {
  const wchar_t* caption;
  int viewType;    // the tree type that selects CTradeSysWnd's view
  int parentType;  // -1 for a top-level item
  BOOL selected;
  BOOL enabled;
  CWnd* pButton;
};
constexpr int kTradeTreeItemCount = 13;
ZTWND_API extern TradeTreeItem TradeTreeItems[kTradeTreeItemCount];

// ---- Order-entry panel (CTabVeneerBar) ------------------------------------------
// The prices of 1004 to 1008 are placeholders: the panel writes the live
// price before the action word.
inline constexpr CaptionId TabVeneerControls[] = {
    {L"合约", 1001},
    {L"价格", 1002},
    {L"手数", 1003},
    {L"229.10\n  开多", 1004},
    {L"219.10\n  开空", 1005},
    {L"209.10\n  平仓", 1006},
    {L"0\n  买入", 1007},
    {L"0\n  卖出", 1008},
    {L"", 1009},
    {L"", 1010},
    {L"1", 1011},
    {L"复位", 1012},
    {L"锁定", 1013},
    {L"", 1014},
    {L"", 1015},
    {L"看涨时，\n买入合约", 1016},
    {L"看跌时，\n卖出合约", 1017},
    {L"", 1018},
};

// ---- Trade settings view (CTradeSettingsWnd): one check box each -----------------
inline constexpr CaptionId TradeSettingsControls[] = {
    {L"显示资金信息栏", 1001}, {L"下单确认", 1002},     {L"快捷平仓确认", 1003},
    {L"撤单确认", 1004},       {L"全部撤单确认", 1005},
};

}  // namespace ztwnd_tables
