// CTrackingCrossInfoDlg: the small floating dialog, 80 pixels wide, that
// shows the bar or minute under a chart's cross-hair in one of its two data
// windows (K-line or minute), with a close button in the band above them
// and a one-pixel border. It is driven by the bus target
// "tracecrossinfoDlg": the chart painters send "Open" with the data type as
// the cross-hair moves and publish the series it reads (CrossInfo.h), the
// K-line window sends an empty "Status" after a period or contract change,
// the charts send "Close". The main window creates it once, modeless from
// the ztwnd module's template IDD_TRACKING_CROSS_INFO_DLG, and destroys it
// at exit. A press anywhere on it drags it. UI thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "platform/gdi/GdiPlus.h"
#include "platform/mfc/Dialog.h"
#include "protocol/quote.pb.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chart/QuoteKlineInfoWnd.h"
#include "ztwnd/chart/QuoteMinInfoWnd.h"

class ZTWND_API CTrackingCrossInfoDlg : public CDialog {
 public:
  static constexpr UINT kKlineInfoId = 1000;
  static constexpr UINT kMinInfoId = 1001;
  static constexpr UINT kCloseId = 1002;
  static constexpr int kWidth = 80;
  static constexpr int kBand = 12;  // the close button's band above the data windows

  CTrackingCrossInfoDlg(UINT templateId, CWnd* parent);
  ~CTrackingCrossInfoDlg() override;
  CTrackingCrossInfoDlg(const CTrackingCrossInfoDlg&) = delete;
  CTrackingCrossInfoDlg& operator=(const CTrackingCrossInfoDlg&) = delete;

  // Creates the hidden dialog from the ztwnd module's template.
  BOOL Create(UINT templateId, CWnd* parent = nullptr) override;

  // The "tracecrossinfoDlg" handler: false for another target and for a
  // command without "Status".
  bool GetMessageFromCenter(const std::string& target, const std::string& params);
  // Fill the data windows from the series the charts published.
  void SetKlineInfo(const std::string& contract);
  void SetMinInfo(const std::string& contract);

  bool KlineMode() const { return m_bKlineMode; }
  CQuoteKlineInfoWnd* KlineInfoWnd() const { return m_pKlineInfo.get(); }
  CQuoteMinInfoWnd* MinInfoWnd() const { return m_pMinInfo.get(); }
  CZTButton* CloseButton() const { return m_pClose.get(); }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnSswmSsbuttonexButtondown(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // Width 80 and the layout table's height plus the band, at the same
  // top-left corner.
  void SizeFor(int table, const std::string& name);

  COLORREF m_clrBorder;
  COLORREF m_clrBack;
  std::vector<CSkinImage> m_vecImages;  // the close button's four states
  std::unique_ptr<CZTButton> m_pClose;
  std::unique_ptr<CQuoteKlineInfoWnd> m_pKlineInfo;
  std::unique_ptr<CQuoteMinInfoWnd> m_pMinInfo;
  bool m_bKlineMode = false;
  bool m_bRegistered = false;
};
