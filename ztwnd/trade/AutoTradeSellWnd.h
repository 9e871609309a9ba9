// The automatic stop-loss and take-profit page of the trade system window:
// CAutoTradeSellWnd reads the tradable contracts and the stored per-contract
// settings from the configuration server, shows one entry per tradable
// contract (a switch and the stop-loss and take-profit distances in minimum
// price steps) in a scrolling list, three entries a row (CTScrollWnd, under
// its caption strip CScrollWndTitle), and on "确定" sends the entries that
// differ from the stored settings.
//
// Threading: UI thread. The configuration client's callback only posts a
// copy of the reply to the page (WM_AUTOSTOP_RESPONSE), freed by the
// handler or, when the page is gone, by the layer. The page list and its
// rows are process-wide: one such page exists at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/check/CheckEx.h"
#include "ZTControls/edit/EditEx.h"
#include "ZTControls/scroll/ScrollPanel.h"
#include "protocol/base.pb.h"
#include "ztwnd/trade/TradeView.h"

// One contract of the page.
struct AutoStopRecord {
  std::string ContractMechanismCode;
  std::string ContractCode;  // GBK
  bool Shown = false;        // the automatic orders are on
  std::int32_t EarnTicks = 0;
  std::int32_t DeficitTicks = 0;
  std::int32_t Index = 0;  // the place in its reply; the row's control id
};

// The controls of one contract, children of the list window.
struct AutoStopRow {
  std::unique_ptr<CCheckEx> Check;
  std::unique_ptr<CEditEx> Left;   // stop loss
  std::unique_ptr<CEditEx> Right;  // take profit
};

// The page's sizes, set when the page is created.
struct AutoStopStyle {
  int Margin = 10;
  int TopMargin = 15;
  double ListShare = 0.4;
  int NoteGap = 30;
  int ButtonGap = 24;
  int ButtonWidth = 108, ButtonHeight = 30;
  LOGFONTW Font{};  // the layout's font style 3; H is its height
  COLORREF Text = RGB(0, 0, 0);
  COLORREF Back = RGB(255, 255, 255);
  int CheckWidth = 90, CheckGap = 2;
  int EditWidth = 68, EditGap = 20, EntryTail = 46;
  int CtrlHeight = 20, RowPitch = 30;
  int CaptionX[3] = {15, 92, 180};

  int H() const { return Font.lfHeight < 0 ? -Font.lfHeight : Font.lfHeight; }
  int EntryWidth() const { return CheckWidth + CheckGap + EditWidth + EditGap + EditWidth + EntryTail; }
  int CaptionHeight() const { return 10 + H(); }
};
ZTWND_API extern AutoStopStyle AutoStopStyleValues;

ZTWND_API std::vector<AutoStopRecord>& AutoStopPageList();
ZTWND_API std::vector<AutoStopRow>& AutoStopRows();

// The tradable contracts in their order, each overwritten by the first
// stored record of the same code; stored contracts that are not tradable
// are dropped.
ZTWND_API std::vector<AutoStopRecord> MergeAutoStopLists(std::vector<AutoStopRecord> tradable,
                                                         const std::vector<AutoStopRecord>& stored);

// The caption strip over the list's entries, shifted with them sideways.
class ZTWND_API CScrollWndTitle : public CWnd {
  DECLARE_DYNAMIC(CScrollWndTitle)

 public:
  void SetOffsetX(int x) { m_nOffsetX = x; }
  int GetOffsetX() const { return m_nOffsetX; }
  // The captions into the context, in the strip's client coordinates.
  void DrawCaptions(CDC* pDC, const CRect& client) const;

 protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  int m_nOffsetX = 0;
};

// The list of the page's entries; makes a row of controls per record of the
// page list at its creation and destroys them with itself.
class ZTWND_API CTScrollWnd : public CScrollPanel {
  DECLARE_DYNAMIC(CTScrollWnd)

 public:
  static constexpr UINT kCaptionId = 10001;

  CTScrollWnd();
  ~CTScrollWnd() override;

  CScrollWndTitle* GetCaptionStrip() const { return m_pTitle.get(); }
  void Resize(UINT type, int cx, int cy, int xOffset, int yOffset) override;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<CScrollWndTitle> m_pTitle;
};

class ZTWND_API CAutoTradeSellWnd : public CTradeView {
  DECLARE_DYNCREATE(CAutoTradeSellWnd)

 public:
  static constexpr UINT kSaveId = 1001;
  static constexpr UINT kListId = 1000;

  CAutoTradeSellWnd();
  ~CAutoTradeSellWnd() override;

  // Asks for the tradable contracts and the stored settings again.
  void RefreshView() override;
  // Makes the list window anew over the page list.
  void RebuildList();
  // Whether the stored settings have the contract switched on.
  bool IsShownInStore(const std::string& contractCode) const;
  // The configuration client's callback: posts a copy of the reply to `page`.
  static void OnConfigReply(HWND page, const std::shared_ptr<ztproto::BaseMsg>& reply);

  CTScrollWnd* GetList() const { return m_pList.get(); }
  CZTButton* GetSaveButton() const { return m_pSave.get(); }
  const std::vector<AutoStopRecord>& GetStoredList() const { return m_vecStored; }
  const std::vector<AutoStopRecord>& GetTradableList() const { return m_vecTradable; }
  const std::vector<std::uint64_t>& GetRequests() const { return m_vecCfgIds; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnSave(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnAutoStopResponse(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void Layout();
  void AddRequest(std::uint64_t id);
  // The stored record of the contract, or null.
  const AutoStopRecord* StoredOf(const std::string& contractCode) const;

  CRect m_rcNote;
  CRect m_rcButton;
  CRect m_rcList;
  std::unique_ptr<CZTButton> m_pSave;
  std::unique_ptr<CTScrollWnd> m_pList;
  bool m_bTradableLoaded = false;
  bool m_bStoredLoaded = false;
  std::vector<AutoStopRecord> m_vecTradable;
  std::vector<AutoStopRecord> m_vecStored;
  std::vector<std::uint64_t> m_vecCfgIds;
};
