// The static tables of the shell windows: the title bar's buttons
// (CTitleWnd, in creation order; CTitleWnd::Resize lays them side by side
// by these sizes) and the update download dialog (CDownloadDlg). The
// dialog's working texts are the one part that changes: the dialog rewrites
// all six whenever it enters a state. UI thread only.
#pragma once

#include "platform/mfc/String.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/tables/TableEntries.h"

namespace ztwnd_tables {

// Ids are CTitleWnd::ButtonID values; the first three show pictures.
inline constexpr TitleButtonEntry TitleButtons[] = {
    {0, L"", 79, 26},     {1, L"", 30, 26},     {2, L"", 30, 26},         {3, L"系统", 50, 26},  {4, L"报价", 50, 26},
    {5, L"分析", 50, 26}, {6, L"预警", 50, 26}, {9, L"个人中心", 60, 26}, {10, L"帮助", 50, 26},
};

inline constexpr CaptionId DownloadDlgControls[] = {
    {L"", 1001},
    {L"立即更新", 1002},
    {L"", 1004},
};

// The title (a format taking the product's display name) and the five
// status lines; at load "%s-更新", "正在下载", "", "正在下载新版本%s,请耐心等待.",
// "正在下载...", "".
constexpr int kDownloadDlgTextCount = 6;
ZTWND_API extern CString DownloadDlgTexts[kDownloadDlgTextCount];

}  // namespace ztwnd_tables
