// The static tables of the price-warning windows: the browse window
// (CWarnBrowse: its two grids' column captions by column index, its tabs and
// controls) and the setting window (CWarnSetting). Constant; any thread.
#pragma once

#include "ztwnd/framework/tables/TableEntries.h"

namespace ztwnd_tables {

// The warning list; the last two columns have no caption.
inline constexpr const wchar_t* WarnListColumns[] = {
    L"合约", L"最新价", L"价格涨到", L"价格跌到", L"日涨幅", L"日跌幅", L"涨停", L"跌停", L"操作", L"", L"",
};

inline constexpr const wchar_t* WarnResultColumns[] = {L"合约", L"预警时间", L"预警原因"};

inline constexpr const wchar_t* WarnBrowseTabs[] = {L"我的预警", L"预警结果"};

// 1001 the warning list grid, 1002 the result grid, 1003 the tab bar.
inline constexpr CaptionId WarnBrowseControls[] = {
    {L"", 1001}, {L"", 1002}, {L"", 1003}, {L"新增", 1004}, {L"全部删除", 1005}, {L"清空预警", 1006},
};

// 1004 is the quote line's placeholder, replaced by the contract's live quote.
inline constexpr CaptionId WarnSettingControls[] = {
    {L"", 1001},
    {L"合约", 1002},
    {L"价格预警只预警一次", 1003},
    {L"237.60↑ +0.50 +0.30%", 1004},
    {L"取消", 1005},
    {L"确定", 1006},
    {L"价格涨到", 1007},
    {L"价格跌到", 1008},
    {L"日涨幅(%)", 1009},
    {L"日跌幅(%)", 1010},
    {L"涨停提醒", 1011},
    {L"跌停提醒", 1012},
    {L"每个交易日一次", 1013},
    {L"只此一次", 1014},
    {L"", 1015},
    {L"", 1016},
    {L"", 1017},
    {L"", 1018},
    {L"", 1019},
    {L"", 1020},
    {L"", 1021},
    {L"", 1022},
};

}  // namespace ztwnd_tables
