/*
 * Creates dialog boxes from templates and runs them modal or modeless. Create, CreateIndirect and
 * DoModal meet in CreateDlgIndirect, which binds the new window to this object through a creation
 * hook, so that WM_INITDIALOG can reach HandleInitDialog by the message map. In a modal run,
 * m_nFlags and m_nModalResult link the code that ends the box with DoModal: OnOK or OnCancel calls
 * EndDialog, the loop stops, and DoModal then restores the owner and destroys the window.
 */
#include "platform/mfc/Dialog.h"

#include "platform/mfc/WinApp.h"
#include "platform/win/Layer.h"
#include "platform/win/Resource.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() {
  // A window still bound to this object goes with it; a handle mapped to another object is left
  // alone. Derived overrides no longer run at this point.
  if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this) ::DestroyWindow(m_hWnd);
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_nIDTemplate = templateId;
  // A null parent keeps the one given to the constructor.
  if (parent != nullptr) m_pParentWnd = parent;
  const DLGTEMPLATEEX* tmpl = zt::win::FindDialogTemplate(AfxGetResourceHandle(), templateId);
  if (tmpl == nullptr) return FALSE;
  return CreateDlgIndirect(tmpl, m_pParentWnd);
}

BOOL CDialog::CreateIndirect(const DLGTEMPLATEEX* tmpl, CWnd* parent) {
  if (parent != nullptr) m_pParentWnd = parent;
  return CreateDlgIndirect(tmpl, m_pParentWnd);
}

void CDialog::InitModalIndirect(const DLGTEMPLATEEX* tmpl, CWnd* parent) {
  // The pointer is kept, not a copy, so the template must stay alive until DoModal has used it.
  // DoModal prefers it to the id.
  m_lpDialogTemplate = tmpl;
  if (parent != nullptr) m_pParentWnd = parent;
}

BOOL CDialog::CreateDlgIndirect(const DLGTEMPLATEEX* tmpl, CWnd* parent) {
  if (tmpl == nullptr) return FALSE;
  // Must be set before the create call, because messages arrive while the window is still being
  // created and need the object attached.
  zt::win::SetCreateHook([this](HWND hwnd) { AfxAttachCreated(this, hwnd); });
  HWND hwnd = ::CreateDialogIndirectParam(AfxGetInstanceHandle(), tmpl, AfxSafeHwnd(parent), nullptr, 0);
  if (zt::win::ClearCreateHook()) {
    PostNcDestroy();
    return FALSE;
  }
  return hwnd != nullptr ? TRUE : FALSE;
}

HWND CDialog::PreModal() {
  HWND parent = AfxSafeHwnd(m_pParentWnd);
  if (parent == nullptr) {
    CWnd* main = AfxGetMainWnd();
    parent = main != nullptr ? AfxSafeHwnd(main) : nullptr;
  }
  // Disabling a child parent would leave its frame usable, so the root window is taken instead.
  // The desktop counts as no owner.
  if (parent != nullptr) parent = ::GetAncestor(parent, GA_ROOT);
  if (parent == ::GetDesktopWindow()) parent = nullptr;
  return parent;
}

INT_PTR CDialog::DoModal() {
  const DLGTEMPLATEEX* tmpl = m_lpDialogTemplate != nullptr
                                  ? m_lpDialogTemplate
                                  : zt::win::FindDialogTemplate(AfxGetResourceHandle(), m_nIDTemplate);
  if (tmpl == nullptr) return -1;
  HWND parent = PreModal();
  bool enableParent = false;
  // An owner that was already disabled, as under an outer modal box, stays disabled afterwards.
  if (parent != nullptr && ::IsWindowEnabled(parent)) {
    ::EnableWindow(parent, FALSE);
    enableParent = true;
  }
  m_nModalResult = -1;
  // Set before creation so that an EndDialog call from OnInitDialog counts as ending the run; the
  // test below then decides whether the loop starts.
  m_nFlags |= WF_CONTINUEMODAL;
  HWND self = nullptr;
  if (CreateDlgIndirect(tmpl, CWnd::FromHandle(parent))) {
    // Kept in a local because the box may be destroyed, and m_hWnd with it, while the loop runs.
    self = m_hWnd;
    if (m_nFlags & WF_CONTINUEMODAL) RunModalLoop(MLF_SHOWONIDLE | ((GetStyle() & DS_NOIDLEMSG) ? MLF_NOIDLEMSG : 0));
  }
  m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
  // The owner is enabled before the box goes so that activation returns to it.
  if (enableParent) ::EnableWindow(parent, TRUE);
  if (self != nullptr && ::IsWindow(self)) {
    ::SetWindowPos(self, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  }
  HWND active = ::GetActiveWindow();
  // A third window that has taken the activation meanwhile keeps it.
  if (parent != nullptr && (active == self || active == nullptr)) ::SetActiveWindow(parent);
  if (self != nullptr && ::IsWindow(self)) ::DestroyWindow(self);
  return m_nModalResult;
}

void CDialog::EndDialog(int result) {
  if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) EndModalLoop(result);
  ::EndDialog(m_hWnd, result);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
  RECT before{};
  ::GetWindowRect(m_hWnd, &before);
  DWORD styleBefore = GetStyle();
  BOOL result = OnInitDialog();
  // OnInitDialog may have destroyed the window, which leaves nothing to measure or centre.
  if (!::IsWindow(m_hWnd)) return result;
  // A box that its own OnInitDialog neither moved nor showed is centred.
  RECT after{};
  ::GetWindowRect(m_hWnd, &after);
  DWORD style = GetStyle();
  bool moved = !::EqualRect(&before, &after);
  if (!(style & (WS_CHILD | DS_ABSALIGN | DS_CENTER)) && !(styleBefore & WS_VISIBLE) && !(style & WS_VISIBLE) &&
      !moved) {
    CenterWindow();
  }
  return result;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // A failed exchange leaves the box open with the user's input in place.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  if (CWnd::PreTranslateMessage(msg)) return TRUE;
  // Esc in a multi-line edit still cancels the box.
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_ESCAPE || msg->wParam == VK_CANCEL) &&
      (::GetWindowLongPtr(msg->hwnd, GWL_STYLE) & ES_MULTILINE)) {
    wchar_t cls[16];
    ::GetClassName(msg->hwnd, cls, 16);
    // ES_MULTILINE is a plain style bit that means something else in other classes, so the class
    // name has to confirm the edit.
    if (::wcscmp(cls, L"EDIT") == 0 || ::wcscmp(cls, L"Edit") == 0) {
      HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL);
      // A box without a cancel button can still be cancelled; a disabled button blocks this
      // shortcut.
      if (cancel == nullptr || ::IsWindowEnabled(cancel)) {
        SendMessage(WM_COMMAND, IDCANCEL, 0);
        return TRUE;
      }
    }
  }
  if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return FALSE;
  return PreTranslateInput(msg);
}

// With lParam 0, wParam 0 moves the focus forward and 1 moves it back. With lParam 1, as in
// GotoDlgCtrl, wParam is the control's handle.
void CDialog::NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }

void CDialog::PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }

void CDialog::GotoDlgCtrl(CWnd* control) {
  ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(AfxSafeHwnd(control)), 1);
}

void CDialog::SetDefID(UINT id) { ::SendMessage(m_hWnd, DM_SETDEFID, id, 0); }

DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0)); }

BOOL CDialog::MapDialogRect(LPRECT rect) const { return ::MapDialogRect(m_hWnd, rect); }
