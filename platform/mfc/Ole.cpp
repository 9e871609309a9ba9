// In-process data transfer: data sources on the clipboard, data objects,
// drop targets by window and the drag loop.
#include "platform/mfc/Ole.h"

#include <cstring>
#include <unordered_map>

#include "platform/mfc/Wnd.h"
#include "platform/win/Input.h"
#include "platform/win/Message.h"
#include "platform/win/Window.h"

IMPLEMENT_DYNAMIC(COleDataSource, CObject)
IMPLEMENT_DYNAMIC(COleDropTarget, CObject)

namespace {

// Duplicates a global block so that giver and taker can each free their own. Null in gives null
// out, which lets callers pass on a failed lookup unchecked.
HGLOBAL CopyBlock(HGLOBAL mem) {
  if (mem == nullptr) return nullptr;
  const SIZE_T size = GlobalSize(mem);
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
  if (copy == nullptr) return nullptr;
  const void* from = GlobalLock(mem);
  void* to = GlobalLock(copy);
  if (from != nullptr && to != nullptr && size > 0) std::memcpy(to, from, size);
  GlobalUnlock(copy);
  GlobalUnlock(mem);
  return copy;
}

// The source the clipboard holds, and the block of its first format there,
// by which it is known whether other data has replaced it since.
struct ClipboardOwner {
  COleDataSource* source = nullptr;
  CLIPFORMAT format = 0;
  // Owned by the clipboard; kept here only to be compared, not to be freed.
  HGLOBAL block = nullptr;
};

ClipboardOwner& Owner() {
  static ClipboardOwner owner;
  return owner;
}

// The pointers are not owned. Register adds them and Revoke, which the target's destructor also
// calls, takes them out.
std::unordered_map<HWND, COleDropTarget*>& Targets() {
  static std::unordered_map<HWND, COleDropTarget*> targets;
  return targets;
}

DWORD KeyStateNow() {
  DWORD state = 0;
  // The high bit of GetKeyState says the key is down; the low bit is only its toggle state, so it
  // is masked out.
  if (GetKeyState(VK_CONTROL) & 0x8000) state |= MK_CONTROL;
  if (GetKeyState(VK_SHIFT) & 0x8000) state |= MK_SHIFT;
  if (GetKeyState(VK_LBUTTON) & 0x8000) state |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) & 0x8000) state |= MK_RBUTTON;
  return state;
}

// The target for the window under a screen point: the window's own, else
// the nearest ancestor's.
COleDropTarget* TargetAt(POINT screen) {
  for (HWND hwnd = WindowFromPoint(screen); hwnd != nullptr; hwnd = GetParent(hwnd)) {
    if (COleDropTarget* target = COleDropTarget::FromWindow(hwnd)) return target;
  }
  return nullptr;
}

// One run of the drag loop: which target the pointer is over and the
// effect it last answered.
class DragLoop {
 public:
  // data_ only borrows the source, which has to outlive the loop.
  DragLoop(COleDataSource* source, DWORD allowed) : allowed_(allowed) { data_.Attach(source); }

  DROPEFFECT Run() {
    // The loop holds the capture in a window of its own, so the window the
    // drag started in loses it, as with a system drag.
    HWND capture = CreateWindowEx(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    if (capture == nullptr) return DROPEFFECT_NONE;
    SetCapture(capture);
    POINT cursor;
    GetCursorPos(&cursor);
    // Tracks once before any message, so a target already under the pointer is entered without
    // waiting for a move.
    Track(cursor, KeyStateNow());

    DROPEFFECT result = DROPEFFECT_NONE;
    MSG msg;
    for (;;) {
      // Tested on every round, because a handler or a dispatched message may have moved the
      // capture to another window.
      if (GetCapture() != capture) break;  // lost: cancelled
      if (!GetMessage(&msg, nullptr, 0, 0)) {
        // GetMessage has taken WM_QUIT out of the queue. Posting it again with the same exit code
        // lets the outer message loop end too.
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
        const DWORD keys = static_cast<DWORD>(msg.wParam);
        if (msg.message == WM_MOUSEMOVE) {
          Track(msg.pt, keys);
        } else if (msg.message == WM_LBUTTONUP) {
          // Brings the target and effect up to date at the point of release, since Drop relies on
          // what Track stored last. The left button is masked out because it is now up.
          Track(msg.pt, keys & ~MK_LBUTTON);
          result = Drop(msg.pt);
          break;
        }
        // Mouse messages stop here, so no window reacts to them as ordinary input during the drag.
        // Keyboard messages are held back below in the same way.
        continue;
      }
      if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) break;
        // Ctrl or Shift pressed or let go changes what the target offers.
        if (msg.wParam == VK_CONTROL || msg.wParam == VK_SHIFT) {
          GetCursorPos(&cursor);
          Track(cursor, KeyStateNow());
        }
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    // Drop clears target_ before calling OnDrop, so a leave goes out here only if the drag was
    // cancelled or the target offered no effect.
    Leave();
    // If another window has taken the capture, it must keep it.
    if (GetCapture() == capture) ReleaseCapture();
    DestroyWindow(capture);
    return result;
  }

 private:
  static CPoint ClientPoint(COleDropTarget* target, POINT screen) {
    POINT p = screen;
    // Uses the registered window, which may be an ancestor of the one under the pointer, so
    // handlers get points in their own window's coordinates.
    ScreenToClient(target->GetRegisteredWindow()->GetSafeHwnd(), &p);
    return CPoint(p);
  }

  // Enter, over and leave as the pointer moves between targets.
  void Track(POINT screen, DWORD keys) {
    COleDropTarget* target = TargetAt(screen);
    if (target != target_) {
      // The old target hears of the leave before the new one is entered, so at most one target is
      // in a drag at a time.
      Leave();
      target_ = target;
      if (target_ != nullptr) {
        effect_ = target_->OnDragEnter(target_->GetRegisteredWindow(), &data_, keys, ClientPoint(target_, screen));
      }
    } else if (target_ != nullptr) {
      effect_ = target_->OnDragOver(target_->GetRegisteredWindow(), &data_, keys, ClientPoint(target_, screen));
    }
    // A target may be revoked by its own handler.
    if (target_ != nullptr && COleDropTarget::FromWindow(target_->GetRegisteredWindow()->GetSafeHwnd()) != target_) {
      target_ = nullptr;
    }
    // Keeps only effects the source allows. With COPY | MOVE (3) allowed, an answer of COPY |
    // SCROLL (0x80000001) becomes COPY (1), while LINK (4) becomes 0, and a release then drops
    // nothing.
    effect_ = target_ != nullptr ? effect_ & allowed_ & ~DROPEFFECT_SCROLL : DROPEFFECT_NONE;
  }

  void Leave() {
    if (target_ != nullptr) target_->OnDragLeave(target_->GetRegisteredWindow());
    target_ = nullptr;
    effect_ = DROPEFFECT_NONE;
  }

  DROPEFFECT Drop(POINT screen) {
    COleDropTarget* target = target_;
    const DROPEFFECT effect = effect_;
    // target_ stays set on this path, so the Leave at the end of Run still tells the target that
    // the drag is over.
    if (target == nullptr || effect == DROPEFFECT_NONE) return DROPEFFECT_NONE;
    target_ = nullptr;  // a drop ends the target's drag without a leave
    effect_ = DROPEFFECT_NONE;
    // A handler that returns FALSE turns the result into DROPEFFECT_NONE, so the caller of
    // DoDragDrop does not take an offered move for a completed one.
    return target->OnDrop(target->GetRegisteredWindow(), &data_, effect, ClientPoint(target, screen)) ? effect
                                                                                                      : DROPEFFECT_NONE;
  }

  COleDataObject data_;
  DWORD allowed_;
  COleDropTarget* target_ = nullptr;
  DROPEFFECT effect_ = DROPEFFECT_NONE;
};

}  // namespace

// ==== COleDataSource ==================================================================

COleDataSource::COleDataSource() = default;

COleDataSource::~COleDataSource() {
  // Keeps the clipboard record from pointing at a deleted source, whichever way the source is
  // destroyed.
  if (Owner().source == this) Owner() = ClipboardOwner{};
  Empty();
}

void COleDataSource::CacheGlobalData(CLIPFORMAT format, HGLOBAL mem, const void*) {
  auto it = m_data.find(format);
  if (it != m_data.end()) {
    // Caching the same block again must not free it, or the map would hold a dead handle.
    if (it->second != mem) GlobalFree(it->second);
    it->second = mem;
  } else {
    m_data[format] = mem;
  }
}

void COleDataSource::Empty() {
  for (auto& [format, mem] : m_data) GlobalFree(mem);
  m_data.clear();
}

HGLOBAL COleDataSource::CopyGlobalData(CLIPFORMAT format) const {
  auto it = m_data.find(format);
  return it != m_data.end() ? CopyBlock(it->second) : nullptr;
}

void COleDataSource::SetClipboard() {
  ClipboardOwner& owner = Owner();
  // The earlier source is deleted here, and its destructor clears the record. Putting the same
  // source on the clipboard again must not delete it.
  if (owner.source != nullptr && owner.source != this) delete owner.source;
  owner = ClipboardOwner{};
  if (!OpenClipboard(nullptr)) {
    // The source is given up even when the clipboard cannot be opened. It must therefore have been
    // made with new, and the caller cannot count on it being alive after the call.
    delete this;
    return;
  }
  EmptyClipboard();
  owner.source = this;
  for (const auto& [format, mem] : m_data) {
    // The clipboard gets copies while the source keeps its own blocks, so each side frees its own
    // and CopyGlobalData goes on working.
    HGLOBAL copy = CopyBlock(mem);
    if (copy == nullptr) continue;
    if (SetClipboardData(format, copy) == nullptr) {
      // The system takes over a block only when SetClipboardData succeeds; a refused copy is still
      // ours to free.
      GlobalFree(copy);
    } else if (owner.block == nullptr) {
      // One block is enough to recognize our data later. The map is ordered by format, so this is
      // the lowest format number the clipboard accepted.
      owner.format = format;
      owner.block = copy;
    }
  }
  CloseClipboard();
}

COleDataSource* COleDataSource::GetClipboardOwner() {
  ClipboardOwner& owner = Owner();
  if (owner.source == nullptr) return nullptr;
  bool holds = false;
  if (owner.block != nullptr && OpenClipboard(nullptr)) {
    // The same handle coming back means our block is still there. If this is not confirmed, the
    // source is deleted below, so a pointer kept from an earlier call may no longer be valid.
    holds = GetClipboardData(owner.format) == owner.block;
    CloseClipboard();
  }
  if (!holds) {
    // Other data replaced ours: the source is of no more use.
    COleDataSource* stale = owner.source;
    owner = ClipboardOwner{};
    delete stale;
    return nullptr;
  }
  return owner.source;
}

void COleDataSource::FlushClipboard() {
  // SetClipboard already gave the clipboard its own copies, so the data survives the deletion of
  // the source.
  COleDataSource* source = Owner().source;
  Owner() = ClipboardOwner{};
  delete source;
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD allowed, LPCRECT, void*) {
  // The start rectangle and drop source are ignored: the drag begins at once, with no distance to
  // move first. The call returns when the drag has ended.
  DragLoop loop(this, allowed);
  return loop.Run();
}

// ==== COleDataObject ==================================================================

COleDataObject::COleDataObject() = default;

COleDataObject::~COleDataObject() = default;

BOOL COleDataObject::AttachClipboard() {
  Release();
  // Only marks the clipboard as the place to read from. Nothing is opened until data is asked for,
  // so answers follow what the clipboard holds at that moment.
  m_bClipboard = true;
  return TRUE;
}

void COleDataObject::Attach(COleDataSource* source) {
  Release();
  // Borrowed: the source must outlive this object's use of it.
  m_pSource = source;
}

void COleDataObject::Release() {
  m_bClipboard = false;
  m_pSource = nullptr;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT format, const void*) const {
  if (m_pSource != nullptr) return m_pSource->IsDataAvailable(format);
  return m_bClipboard && IsClipboardFormatAvailable(format);
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT format, const void*) const {
  if (m_pSource != nullptr) return m_pSource->CopyGlobalData(format);
  if (!m_bClipboard || !OpenClipboard(nullptr)) return nullptr;
  // The clipboard owns the block it returns, so the copy is made before closing. A missing format
  // gives null, which CopyBlock passes on.
  HGLOBAL copy = CopyBlock(static_cast<HGLOBAL>(GetClipboardData(format)));
  CloseClipboard();
  return copy;
}

// ==== COleDropTarget ==================================================================

COleDropTarget::COleDropTarget() = default;

COleDropTarget::~COleDropTarget() { Revoke(); }

BOOL COleDropTarget::Register(CWnd* wnd) {
  // A target serves one window at a time, so it has to be revoked before it can be registered
  // again.
  if (wnd == nullptr || !IsWindow(wnd->GetSafeHwnd()) || m_pWnd != nullptr) return FALSE;
  auto& targets = Targets();
  if (targets.count(wnd->GetSafeHwnd()) != 0) return FALSE;
  m_pWnd = wnd;
  // The handle is stored beside the CWnd so that Revoke can find its map entry without asking the
  // window object, which may have lost its handle by then.
  m_hWnd = wnd->GetSafeHwnd();
  targets[m_hWnd] = this;
  return TRUE;
}

void COleDropTarget::Revoke() {
  if (m_hWnd != nullptr) {
    auto& targets = Targets();
    auto it = targets.find(m_hWnd);
    if (it != targets.end() && it->second == this) targets.erase(it);
  }
  m_pWnd = nullptr;
  m_hWnd = nullptr;
}

COleDropTarget* COleDropTarget::FromWindow(HWND hwnd) {
  auto& targets = Targets();
  auto it = targets.find(hwnd);
  // A window destroyed without a revoke is no target (handles are never reused).
  if (it == targets.end() || !IsWindow(hwnd)) return nullptr;
  return it->second;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }

DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }

void COleDropTarget::OnDragLeave(CWnd*) {}

BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }

DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint) { return DROPEFFECT_NONE; }

// ==== CSharedFile ========================================================================

CSharedFile::CSharedFile(UINT allocFlags, UINT growBytes) : m_nAllocFlags(allocFlags), m_nGrowBytes(growBytes) {}

CSharedFile::~CSharedFile() {
  if (m_hGlobal != nullptr) GlobalFree(m_hGlobal);
}

BOOL CSharedFile::Write(const void* bytes, UINT count) {
  // Returns early, as an empty first write would otherwise reach GlobalLock with no block
  // allocated.
  if (count == 0) return TRUE;
  const SIZE_T needed = m_nFileSize + count;
  if (needed > m_nBufferSize) {
    const SIZE_T grow = m_nGrowBytes == 0 ? count : m_nGrowBytes;
    // Rounds up to a multiple of the step: with a step of 4096, writing 5000 bytes to an empty
    // file gives (5000 + 4095) / 4096 = 2 steps, or 8192 bytes. A step of 0 uses the size of this
    // write.
    const SIZE_T size = (needed + grow - 1) / grow * grow;
    HGLOBAL mem = m_hGlobal == nullptr ? GlobalAlloc(m_nAllocFlags | GMEM_ZEROINIT, size)
                                       : GlobalReAlloc(m_hGlobal, size, m_nAllocFlags | GMEM_ZEROINIT);
    // A failed GlobalReAlloc leaves the old block valid, so m_hGlobal is replaced only after this
    // test and earlier contents are kept.
    if (mem == nullptr) return FALSE;
    m_hGlobal = mem;
    m_nBufferSize = size;
  }
  // Locked anew for each write, since growing a movable block may change its address.
  auto* to = static_cast<BYTE*>(GlobalLock(m_hGlobal));
  if (to == nullptr) return FALSE;
  std::memcpy(to + m_nFileSize, bytes, count);
  GlobalUnlock(m_hGlobal);
  m_nFileSize = needed;
  return TRUE;
}

HGLOBAL CSharedFile::Detach() {
  // The caller now owns the block. With the sizes back at zero, the next Write allocates a new one
  // and the destructor has nothing to free.
  HGLOBAL mem = m_hGlobal;
  m_hGlobal = nullptr;
  m_nBufferSize = 0;
  m_nFileSize = 0;
  return mem;
}
