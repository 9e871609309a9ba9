// The parts of the static tables that their windows change, made when the
// library loads.
#include "ztwnd/framework/tables/ShellTables.h"
#include "ztwnd/framework/tables/TradeTables.h"

namespace ztwnd_tables {

// Entries 0 and 3 are formats with one %s each, so they need a string argument before they are
// shown.
CString DownloadDlgTexts[kDownloadDlgTextCount] = {
    L"%s-更新", L"正在下载", L"", L"正在下载新版本%s,请耐心等待.", L"正在下载...", L"",
};

CString InOutCapitalTexts[kInOutCapitalTextCount];

CString InOutInfoTexts[kInOutInfoTextCount];

// A child names its parent by that item's viewType, not by its index: 交易设置 has parentType 8, the
// viewType of 设置. Every parent stands before its children, and each group, like the top level,
// starts with exactly one selected item.
TradeTreeItem TradeTreeItems[kTradeTreeItemCount] = {
    {L"交易", 0, -1, TRUE, TRUE, nullptr},
    {L"出入金", 1, -1, FALSE, TRUE, nullptr},
    {L"当日出入金明细", 21, -1, FALSE, TRUE, nullptr},
    {L"历史查询", 3, -1, FALSE, TRUE, nullptr},
    {L"会员公告查询", 22, -1, FALSE, TRUE, nullptr},
    {L"设置", 8, -1, FALSE, TRUE, nullptr},
    {L"交易设置", 9, 8, TRUE, TRUE, nullptr},
    {L"修改密码", 12, -1, FALSE, TRUE, nullptr},
    {L"修改交易密码", 13, 12, TRUE, TRUE, nullptr},
    {L"修改资金密码", 14, 12, FALSE, TRUE, nullptr},
    {L"历史成交", 16, 3, TRUE, TRUE, nullptr},
    {L"历史委托", 15, 3, FALSE, TRUE, nullptr},
    {L"出入金明细", 17, 3, FALSE, TRUE, nullptr},
};

}  // namespace ztwnd_tables
