/*
 * Runs every box through RunBox, which fills a CMsgBoxDlgEx, shows it modally and returns its
 * result; the public overloads only supply defaults. For another thread, the texts travel in a
 * heap object whose ownership passes through the message's lParam to the handler that shows the
 * box.
 */
#include "ZTControls/msgbox/ZTMessageBox.h"

#include <memory>

#include "ZTControls/ControlsModule.h"
#include "ZTControls/msgbox/MsgBoxDlgEx.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/PostedPayload.h"

namespace {

// The texts of a box asked for by another thread.
struct TPostedMessageBox {
  std::wstring text;
  std::wstring caption;
  UINT type = 0;
};

int RunBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type, const wchar_t* okText) {
  // The box's template is in this library's resources.
  ZtControlsModule();
  // Declared before the box, so the module state stays switched through the whole modal run and is
  // restored only after the box is destroyed.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CMsgBoxDlgEx box;
  // Modal to the owner's top-level window, which gets the activation back.
  if (owner != nullptr && ::IsWindow(owner)) box.m_pParentWnd = CWnd::FromHandle(owner);
  // Null texts become empty ones; an empty okText leaves the OK button its default caption.
  box.m_strText = text != nullptr ? text : L"";
  box.m_strCaption = caption != nullptr ? caption : L"";
  box.m_strOkText = okText != nullptr ? okText : L"";
  box.m_nType = type;
  box.DoModal();
  return box.m_nResult;
}

}  // namespace

int CZTMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
  return RunBox(owner, text, caption, type, nullptr);
}

int CZTAskBox(const wchar_t* text, const wchar_t* caption, const wchar_t* okText) {
  return RunBox(nullptr, text, caption, MB_OKCANCEL, okText);
}

int CZTMessageBox(const wchar_t* text, const wchar_t* caption, UINT type) {
  return CZTMessageBox(nullptr, text, caption, type);
}

int CZTMessageBox(const wchar_t* text, UINT type) { return CZTMessageBox(nullptr, text, L"", type); }

int CZTMessageBox(const wchar_t* text) { return CZTMessageBox(nullptr, text, L"", MB_OK); }

BOOL PostZTMessageBox(HWND window, UINT message, std::wstring text, std::wstring caption, UINT type) {
  auto box = std::make_unique<TPostedMessageBox>();
  box->text = std::move(text);
  box->caption = std::move(caption);
  box->type = type;
  return zt::win::PostOwned(window, message, 0, std::move(box));
}

int ShowPostedZTMessageBox(LPARAM lParam) {
  // Ownership is taken back here, so the strings outlive the modal run and are freed when it
  // returns.
  std::unique_ptr<TPostedMessageBox> box = zt::win::TakeOwned<TPostedMessageBox>(lParam);
  if (!box) return -1;
  return CZTMessageBox(nullptr, box->text.c_str(), box->caption.c_str(), box->type);
}
