// CUnivGoldIndiInfoWnd: the one-line panel under the quote list's tabs
// while the international precious-metal market is shown: the gold/silver,
// gold/palladium and gold/platinum price ratios and the premium of the
// Shanghai silver deferred contract over international silver in yuan per
// kilogram, from six snapshot subscriptions kept for the panel's whole life.
//
// Threading: UI thread. The subscriptions' callbacks (data-centre threads)
// only queue a copy of each reply into the panel's reply queue, held
// weakly; the one-second timer drains it on the UI thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/GdiPlus.h"
#include "platform/mfc/Wnd.h"
#include "protocol/base.pb.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/MsgQueue.h"

namespace google::protobuf {
class Message;
}

class ZTWND_API CUnivGoldIndiInfoWnd : public CWnd {
 public:
  enum EmBorderStyle : int {
    EmBorderNone = 0,
    EmBorderTop = 1,
    EmBorderBottom = 2,
    EmBorderLeft = 3,
    EmBorderRight = 4,
    EmBorderTopBottom = 5,
    EmBorderLeftRight = 6,
    EmBorderAll = 7,
  };
  // The slots' contracts, in slot order.
  static constexpr int kSlots = 6;
  static const char* const kSlotIds[kSlots];
  static constexpr int kHeight = 30;

  CUnivGoldIndiInfoWnd();
  ~CUnivGoldIndiInfoWnd() override;

  void SetBorderStyle(EmBorderStyle style) { m_emBorderStyle = style; }
  EmBorderStyle GetBorderStyle() const { return m_emBorderStyle; }

  // Subscribes the snapshots of one contract; an empty id sends nothing (0).
  int ReqQuote(const std::string& id);
  // Applies one reply to the price slots.
  void UpdateData(const google::protobuf::Message& msg);
  // The value text of a group (0 to 3), "-" while a price it needs is
  // missing or bad.
  CString GetValueText(int group) const;
  // Draws the text at the point and returns its measured width.
  float DrawString(Gdiplus::Graphics& graphics, const CString& text, const Gdiplus::Font& font,
                   const Gdiplus::Brush& brush, const Gdiplus::PointF& point);

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void CancelRequests();

  struct Slot {
    double value = 0;
    bool valid = false;
  };

  COLORREF m_clrBack;
  COLORREF m_clrLine;
  COLORREF m_clrText;
  EmBorderStyle m_emBorderStyle = EmBorderNone;
  std::shared_ptr<MsgQueue> m_spQueue;  // replies waiting for the timer
  std::vector<int> m_vecReqIds;
  Slot m_slots[kSlots];
};
