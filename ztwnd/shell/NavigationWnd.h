// CNavigationWnd: the narrow bar at the left edge of the main window: the
// user's picture (the guest picture and the label "游客" for a guest) over a
// column of square buttons that choose the main page. The bar decides
// nothing about pages: every button press goes on to the parent (the main
// window) as WM_ZTBUTTON_DOWN with the button's index. It downloads the
// logged-in user's picture (userIconUrl) beside the programs, under the
// account made a safe file name, and keeps the copy's path as userIcon.
//
// Bus target "navigationWnd", for the window's life: Event=QuoteLoginEvent.
// UI thread only; the download runs on the downloader's thread, whose
// completion is posted back (kMsgUserIconDone).
#pragma once

#include <list>
#include <memory>
#include <string>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "platform/mfc/Afx.h"
#include "ztwnd/ZtWndExport.h"

class CReqUrlSrc;

class ZTWND_API CNavigationWnd : public CWnd {
  DECLARE_DYNAMIC(CNavigationWnd)

 public:
  static constexpr const char* kBusTarget = "navigationWnd";
  static constexpr int kButtonCount = 7;
  static constexpr int kUnplacedButton = 4;  // created, never laid out
  static constexpr int kHeadHeight = 80;
  static constexpr int kGuestLabelHeight = 30;
  static constexpr int kWidth = 70;  // as the main window lays it out
  // Posted by the download's completion: wParam the result, lParam the key
  // of an owned std::wstring, the file's path.
  static constexpr UINT kMsgUserIconDone = WM_USER + 0x301;

  enum class Picture { kGuest, kDefault, kDownloaded };

  CNavigationWnd();
  ~CNavigationWnd() override;

  // A visible child of the main window with an empty rectangle.
  BOOL Create(CWnd* parent, UINT id);

  // Shows the user's picture: the guest picture for a guest, else the file
  // at `path`, else the default picture; the buttons follow the geometry.
  void ChangeUserIcon(const std::wstring& path);
  // Starts the download of the remembered user's picture; false when none
  // was started (no safe file name, or a download runs).
  bool ReqUserIcon();
  // The download's completion, on the UI thread.
  void RspUserIconReq(int result, const std::wstring& path);

  bool GetMessageFromCenter(const std::string& target, const std::string& params);

  // The account as a file name: separators, control characters and leading
  // dots become "_"; empty stays empty.
  static std::wstring SafeFileName(const std::wstring& account);

  Picture GetPicture() const { return m_picture; }
  CRect GetHeadIconRect() const { return m_rcHeadIcon; }
  CRect GetGuestLabelRect() const { return m_rcGuestLabel; }
  CZTButton* GetButton(int index) const;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnUserIconDone(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  // The picture and label rectangles from the client area and the user.
  void CalcHeadIconRc();

 private:
  Gdiplus::Image* CurrentImage() const;
  void ReleaseDownloaded();

  std::list<std::shared_ptr<CZTButton>> m_buttons;  // index order
  COLORREF m_clrBack = RGB(38, 64, 101);
  LOGFONTW m_font{};
  CSkinImage m_pDefaultIcon;
  CSkinImage m_pGuestIcon;
  CSkinImage m_pDownloadedIcon;
  CSkinImage m_pButtonIcons[kButtonCount][2];  // normal, pressed
  Picture m_picture = Picture::kDefault;
  CRect m_rcHeadIcon;
  CRect m_rcGuestLabel;
  int m_nGuestLabelHeight = 0;
  int m_nNextId = 1000;
  std::shared_ptr<CReqUrlSrc> m_spDownloader;
  bool m_bRegistered = false;
};
