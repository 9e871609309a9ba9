// The static tables of the chart windows: the minute periods of the chart
// page (CKLineMainWnd) and the context menus of the K-line window
// (CKLineWnd), with its line-style submenu, and of the time-share window
// (CQuoteMinLineWnd). Each menu numbers its commands itself: 22222 is
// "加入自选" in the K-line menu and "下单" in the time-share menu.
// Constant; any thread.
#pragma once

#include "ztwnd/framework/tables/TableEntries.h"

namespace ztwnd_tables {

// Codes are EmKlineCycle values, used as the menu's command ids.
inline constexpr PeriodEntry MinutePeriodMenu[] = {
    {8, L"1分钟"},   {9, L"3分钟"},    {10, L"5分钟"},   {11, L"15分钟"},  {12, L"30分钟"},
    {13, L"60分钟"}, {14, L"120分钟"}, {15, L"180分钟"}, {16, L"240分钟"},
};

// Alternate captions: "删除自选" when the contract is in the watch list;
// "显示主图指标线" when the main pane's indicator lines are hidden;
// "隐藏右侧盘口信息" when the right-hand info panel is shown. 22226 carries
// the line-style submenu.
inline constexpr MenuEntry KLineMenu[] = {
    {22221, L"下单", L""},
    {22222, L"加入自选", L"删除自选"},
    {22223, L"画线预警", L""},
    {22224, L"雷达预警", L""},
    {22225, L"取消预警", L""},
    {22226, L"主图线形", L""},
    {22227, L"区间放大", L""},
    {22228, L"区间统计", L""},
    {22229, L"K线叠加对比", L""},
    {22230, L"品种对比", L""},
    {22231, L"隐藏主图指标线", L"显示主图指标线"},
    {22232, L"显示右侧盘口信息", L"隐藏右侧盘口信息"},
    {22233, L"分时图", L""},
    {22234, L"全屏显示/恢复", L""},
    {22235, L"增加指标窗口", L""},
    {22236, L"删除指标窗口", L""},
    {22237, L"下一个合约", L""},
    {22238, L"上一个合约", L""},
};

// The main pane's line styles.
inline constexpr MenuEntry KLineStyleMenu[] = {
    {1, L"蜡烛线", L""}, {2, L"收盘线", L""}, {3, L"实心线", L""}, {4, L"美国线", L""}, {5, L"宝塔线", L""},
};

// Alternate captions: "删除自选" when the contract is in the watch list;
// "隐藏右侧盘口信息" when the right-hand info panel is shown.
inline constexpr MenuEntry MinLineMenu[] = {
    {22222, L"下单", L""},       {22223, L"加入自选", L"删除自选"},
    {22224, L"画线预警", L""},   {22225, L"雷达预警", L""},
    {22226, L"取消预警", L""},   {22227, L"品种叠加", L""},
    {22228, L"取消叠加", L""},   {22229, L"显示右侧盘口信息", L"隐藏右侧盘口信息"},
    {22230, L"多周期同列", L""}, {22231, L"F10", L""},
    {22232, L"成交明细", L""},   {22233, L"技术指标", L""},
    {22234, L"K线图", L""},      {22235, L"下一个合约", L""},
    {22236, L"上一个合约", L""},
};

}  // namespace ztwnd_tables
