/*
 * Keeps a list of items and shows it as a popup whose choices reach the owner as posted messages.
 * Each change to the items ends in Repaint, which drops row numbers that no longer exist before it
 * touches the window. ShowListWnd puts the window on screen and installs the hooks; the hook
 * procedures go back into CListPopup with the same Slots, which name the static handles all panels
 * share. Keys and clicks both end in Choose followed by hiding. Create has to come first, since
 * showing, hiding and posting do nothing without a window.
 */
#include "ZTControls/droplist/DropListPanel.h"

#include <algorithm>
#include <cwchar>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/MemDC.h"
#include "platform/win/Input.h"
#include "ztbase/config/ZtCfg.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

}  // namespace

// Hook procedures are static and receive no object, so the handles and the window they serve have
// to be static too.
HHOOK CDropListPanel::m_hKbHook = nullptr;
HHOOK CDropListPanel::m_hMouseHook = nullptr;
HWND CDropListPanel::m_hListWnd = nullptr;

BEGIN_MESSAGE_MAP(CDropListPanel, CListPopup)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CDropListPanel::CDropListPanel() : CListPopup(kDefaultRowHeight) {
  // The border colours are copied once here; a later change of the configuration reaches only
  // panels constructed after it.
  ZtCfg cfg;
  // The skin's "T1" is made for dark grounds and reads pale on these rows:
  // the texts start black, and white on the highlight, as a combo's list.
  m_look = ListLook{kWhite,       cfg.GetColor("clrBorderEditNor1"),
                    kWhite,       cfg.GetColor("clrBorderEditHot1"),
                    RGB(0, 0, 0), kWhite,
                    kWhite,       kWhite,
                    kWhite,       kWhite};
}

// The window goes while this class's members and overrides still exist; in the base destructor,
// virtual calls would no longer reach them.
CDropListPanel::~CDropListPanel() { DestroyWindow(); }

CListPopup::HookSlots CDropListPanel::Slots() {
  return HookSlots{&m_hKbHook, &m_hMouseHook, &m_hListWnd, WM_DROPLIST_MOUSEHOOK};
}

LRESULT CALLBACK CDropListPanel::KeyboardProc(int code, WPARAM wParam, LPARAM lParam) {
  return KeyboardHook(Slots(), code, wParam, lParam);
}

LRESULT CALLBACK CDropListPanel::MouseProc(int code, WPARAM wParam, LPARAM lParam) {
  return MouseHook(Slots(), code, wParam, lParam);
}

int CDropListPanel::Create(CWnd* owner) { return CreateList(owner); }

int CDropListPanel::OnCreate(LPCREATESTRUCT cs) {
  // The base must succeed first; returning -1 makes the window creation fail.
  if (CListPopup::OnCreate(cs) == -1) return -1;
  LOGFONTW lf{};
  // A positive lfHeight asks for a cell height of 19; a negative one would mean the character
  // height.
  lf.lfHeight = 19;
  lf.lfWeight = FW_NORMAL;
  // Copies at most LF_FACESIZE - 1 characters into the zeroed record, so the terminator is always
  // there.
  std::wcsncpy(lf.lfFaceName, L"Microsoft Yahei", LF_FACESIZE - 1);
  m_font.CreateFontIndirect(&lf);
  return 0;
}

// ---- Items --------------------------------------------------------------------------------------

bool CDropListPanel::Has(const CString& text) const {
  return std::any_of(m_items.begin(), m_items.end(), [&](const tagListItemData& i) { return i.strText == text; });
}

CString CDropListPanel::ItemText(int row) const {
  return row >= 0 && row < GetCount() ? m_items[static_cast<size_t>(row)].strText : CString();
}

// Corrects the row numbers before the window test, so a panel without a window keeps them in range
// as well. With 5 rows and row 4 highlighted, deleting one leaves 4 rows, and 4 >= 4 resets the
// highlight to -1.
void CDropListPanel::Repaint() {
  // Rows that went take their highlight along.
  if (m_nHot >= GetCount()) m_nHot = -1;
  if (m_nPrevRow >= GetCount()) m_nPrevRow = -1;
  if (m_hWnd == nullptr) return;
  UpdateScrollBar();
  Invalidate();
}

void CDropListPanel::AddItem(const tagListItemData& item) {
  if (Has(item.strText)) return;
  m_items.push_back(item);
  Repaint();
}

void CDropListPanel::AddItems(const std::vector<tagListItemData>& items) {
  // Only the items present before the call are searched. A panel holding A that is given A, B, B
  // ends as A, B, B.
  const size_t before = m_items.size();
  for (const tagListItemData& item : items) {
    // begin() is fetched anew for each item because push_back may move the vector's storage.
    const bool known = std::any_of(m_items.begin(), m_items.begin() + static_cast<std::ptrdiff_t>(before),
                                   [&](const tagListItemData& i) { return i.strText == item.strText; });
    if (!known) m_items.push_back(item);
  }
  if (m_items.size() != before) Repaint();
}

void CDropListPanel::DeleteItem(int index) {
  if (index >= 0 && index < GetCount()) m_items.erase(m_items.begin() + index);
  Repaint();
}

void CDropListPanel::DeleteItem(const CString& text) {
  // Removes the first match only; a repeat brought in by AddItems stays.
  auto it = std::find_if(m_items.begin(), m_items.end(), [&](const tagListItemData& i) { return i.strText == text; });
  if (it != m_items.end()) m_items.erase(it);
  Repaint();
}

void CDropListPanel::DeleteAll() {
  m_items.clear();
  Repaint();
}

bool CDropListPanel::GetItem(int index, tagListItemData& item) const {
  if (index < 0 || index >= GetCount()) return false;
  item = m_items[static_cast<size_t>(index)];
  return true;
}

bool CDropListPanel::GetItem(const CString& text, tagListItemData& item) const {
  auto it = std::find_if(m_items.begin(), m_items.end(), [&](const tagListItemData& i) { return i.strText == text; });
  if (it == m_items.end()) return false;
  item = *it;
  return true;
}

bool CDropListPanel::SetCurSel(int index) {
  if (index < 0 || index >= GetCount()) return false;
  m_nHot = index;
  // With both row numbers equal, a later Choose on this row posts nothing; the owner has its
  // notice from the post below.
  m_nPrevRow = index;
  EnsureVisible(index);
  PostToOwner(WM_DROPLIST_SELCHANGE, static_cast<WPARAM>(index), 0);
  if (m_hWnd != nullptr) Invalidate();
  return true;
}

bool CDropListPanel::SetCurSel(const CString&) { return false; }

// ---- Look ---------------------------------------------------------------------------------------

void CDropListPanel::SetItemHight(int height) {
  m_nRowHeight = height;
  if (m_hWnd != nullptr) Invalidate();
}

void CDropListPanel::SetItemClr(COLORREF normal, COLORREF hot) {
  m_look.rowNormal = normal;
  m_look.rowHot = hot;
}

void CDropListPanel::SetTextClr(COLORREF normal, COLORREF hot) {
  m_look.textNormal = normal;
  m_look.textHot = hot;
}

void CDropListPanel::SetIntervalLineClr(COLORREF topNormal, COLORREF topHot, COLORREF bottomNormal,
                                        COLORREF bottomHot) {
  m_look.topNormal = topNormal;
  m_look.topHot = topHot;
  m_look.bottomNormal = bottomNormal;
  m_look.bottomHot = bottomHot;
}

// ---- Showing and hiding ----------------------------------------------------------------------------

void CDropListPanel::PostToOwner(UINT message, WPARAM wParam, LPARAM lParam) const {
  if (m_hWnd == nullptr) return;
  // Posted, not sent, so the running hook or message handler finishes before the owner reacts.
  if (CWnd* owner = GetOwner()) owner->PostMessage(message, wParam, lParam);
}

void CDropListPanel::ShowListWnd(CRect rect) {
  if (m_hWnd == nullptr) return;
  // `rect` is a copy, so turning it into screen coordinates leaves the caller's rectangle alone.
  if (CWnd* owner = GetOwner()) owner->ClientToScreen(&rect);
  // Shown without activation: the focus stays where it was, which is why keys have to come through
  // the keyboard hook.
  SetWindowPos(&wndTopMost, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InstallHooks(Slots(), m_hWnd, &KeyboardProc, &MouseProc);
  UpdateScrollBar();
  Invalidate();
}

void CDropListPanel::HideListWnd() {
  if (m_hWnd == nullptr) return;
  // The hooks belong to the panel recorded in m_hListWnd; hiding another panel must not take them
  // from the one on screen.
  if (m_hListWnd == m_hWnd) RemoveHooks(Slots());
  ShowWindow(SW_HIDE);
  CWnd* owner = GetOwner();
  if (owner == nullptr) return;
  // Hiding a panel that is already hidden posts the notice too, so receivers must bear repeats.
  owner->PostMessage(WM_DROPLIST_HIDE, 0, 0);
  if (CWnd* parent = owner->GetParent()) parent->PostMessage(WM_DROPLIST_HIDE, 0, 0);
}

void CDropListPanel::HideAndFocus(bool ownerParent) {
  HideListWnd();
  CWnd* owner = GetOwner();
  CWnd* target = owner != nullptr && ownerParent ? owner->GetParent() : owner;
  if (target != nullptr) target->SetFocus();
  // Without an earlier row there is no selection to return to, so the highlight is cleared.
  if (m_nPrevRow == -1) m_nHot = -1;
}

void CDropListPanel::Choose() {
  // Moving from row 1 to row 3 posts (3, 1), and a first choice carries -1 as the previous row. An
  // unchanged row or one out of range posts nothing.
  if (m_nHot >= 0 && m_nHot < GetCount() && m_nHot != m_nPrevRow) {
    PostToOwner(WM_DROPLIST_SELCHANGE, static_cast<WPARAM>(m_nHot), m_nPrevRow);
  }
}

LRESULT CDropListPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The message named in Slots. The answer is 0 when HitsList accepts the position, and 1 after
  // the panel has been closed.
  if (message == WM_DROPLIST_MOUSEHOOK) {
    if (HitsList(lParam)) return 0;
    HideListWnd();
    return 1;
  }
  // The program lost the desktop: a click elsewhere is not ours to see.
  if (message == WM_ACTIVATEAPP && wParam == FALSE && IsWindowVisible()) HideListWnd();
  return CListPopup::WindowProc(message, wParam, lParam);
}

// ---- Keys and mouse ------------------------------------------------------------------------------------

void CDropListPanel::ChooseByKey() {
  // Choosing comes first because HideAndFocus may clear m_nHot; it also puts the selection notice
  // ahead of the hide notice in the owner's queue.
  Choose();
  HideAndFocus(false);
}

void CDropListPanel::OnLButtonDown(UINT flags, CPoint point) {
  // Queued before the base handles the press, so the owner sees it ahead of a selection that the
  // press causes. Presses outside the rows send no such notice.
  if (RowsArea().PtInRect(point)) PostToOwner(WM_DROPLIST_LBUTTONDOWN, 0, 0);
  CListPopup::OnLButtonDown(flags, point);
}

void CDropListPanel::ChooseByClick() {
  // Unlike the choice by key, this moves no focus and leaves the highlight as it is.
  Choose();
  HideListWnd();
}

void CDropListPanel::OnPaint() {
  CPaintDC paint(this);
  CRect rc;
  GetClientRect(&rc);
  // Declared after `paint`, so it is destroyed first, while the paint DC is still valid.
  XXXMS_MEMDC dc(&paint, rc);
  PaintRows(dc, m_look, &m_font);
}
