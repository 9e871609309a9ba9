// Data transfer of the class library inside the process: COleDataSource
// (data offered for the clipboard or a drag), COleDataObject (data read from
// the clipboard or handed to a drop target), COleDropTarget (a window that
// takes drops) and CSharedFile (a memory file over a global block). The drag
// loop of DoDragDrop runs in this process only: it captures the mouse, asks
// the drop target registered for the window under the pointer (or the
// nearest ancestor that has one) and drops on release; Escape or a lost
// capture cancel it. Drags from or to other programs are not offered.
// UI thread only.
#pragma once

#include <map>
#include <memory>

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/Rect.h"
#include "platform/win/Clipboard.h"

class CWnd;

using DROPEFFECT = DWORD;
using CLIPFORMAT = WORD;

constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
constexpr DROPEFFECT DROPEFFECT_LINK = 4;
constexpr DROPEFFECT DROPEFFECT_SCROLL = 0x80000000;

// The standard edit commands.
constexpr UINT ID_EDIT_CLEAR = 0xE120;
constexpr UINT ID_EDIT_CLEAR_ALL = 0xE121;
constexpr UINT ID_EDIT_COPY = 0xE122;
constexpr UINT ID_EDIT_CUT = 0xE123;
constexpr UINT ID_EDIT_FIND = 0xE124;
constexpr UINT ID_EDIT_PASTE = 0xE125;
constexpr UINT ID_EDIT_SELECT_ALL = 0xE12A;
constexpr UINT ID_EDIT_UNDO = 0xE12B;

// Data in one or more clipboard formats, each a global block the source
// owns until it is put on the clipboard.
class ZTPLATFORM_API COleDataSource : public CObject {
  DECLARE_DYNAMIC(COleDataSource)

 public:
  COleDataSource();
  ~COleDataSource() override;
  COleDataSource(const COleDataSource&) = delete;
  COleDataSource& operator=(const COleDataSource&) = delete;

  // The source takes the block; a second block of a format replaces the first.
  void CacheGlobalData(CLIPFORMAT format, HGLOBAL mem, const void* formatEtc = nullptr);
  void Empty();
  BOOL IsDataAvailable(CLIPFORMAT format) const { return m_data.count(format) != 0; }
  // A copy of the block of a format, or null.
  HGLOBAL CopyGlobalData(CLIPFORMAT format) const;

  // Puts the data on the clipboard; the source then belongs to the
  // clipboard (deleted when other data replaces it or it is flushed).
  void SetClipboard();
  // The source on the clipboard while it still holds its data, else null.
  static COleDataSource* GetClipboardOwner();
  // Leaves the data on the clipboard and deletes the source.
  static void FlushClipboard();

  // The drag loop; the effect the drop target took, DROPEFFECT_NONE when
  // it was cancelled or nothing took it. `allowed` limits the effects.
  DROPEFFECT DoDragDrop(DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                        LPCRECT startDragRect = nullptr, void* dropSource = nullptr);

 private:
  std::map<CLIPFORMAT, HGLOBAL> m_data;
};

// A view of data to read: the clipboard (AttachClipboard) or a data source
// (Attach, as during a drag).
class ZTPLATFORM_API COleDataObject {
 public:
  COleDataObject();
  ~COleDataObject();
  COleDataObject(const COleDataObject&) = delete;
  COleDataObject& operator=(const COleDataObject&) = delete;

  BOOL AttachClipboard();
  void Attach(COleDataSource* source);
  void Release();
  BOOL IsDataAvailable(CLIPFORMAT format, const void* formatEtc = nullptr) const;
  // A new block with a copy of the data, which the caller frees
  // (GlobalFree); null when the format is not there.
  HGLOBAL GetGlobalData(CLIPFORMAT format, const void* formatEtc = nullptr) const;

 private:
  bool m_bClipboard = false;
  COleDataSource* m_pSource = nullptr;
};

// A window that takes drops. The handlers' points are in the window's
// client coordinates; the key state carries MK_CONTROL, MK_SHIFT and the
// button bits. The defaults take nothing.
class ZTPLATFORM_API COleDropTarget : public CObject {
  DECLARE_DYNAMIC(COleDropTarget)

 public:
  COleDropTarget();
  ~COleDropTarget() override;

  // FALSE for no window or one that has a target already.
  BOOL Register(CWnd* wnd);
  void Revoke();
  CWnd* GetRegisteredWindow() const { return m_pWnd; }

  virtual DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point);
  virtual DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point);
  virtual void OnDragLeave(CWnd* wnd);
  virtual BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point);
  virtual DROPEFFECT OnDragScroll(CWnd* wnd, DWORD keyState, CPoint point);

  // The target registered for a window, or null.
  static COleDropTarget* FromWindow(HWND hwnd);

 private:
  CWnd* m_pWnd = nullptr;
  HWND m_hWnd = nullptr;
};

// A growing memory file over a global block (GMEM_MOVEABLE by default).
class ZTPLATFORM_API CSharedFile {
 public:
  explicit CSharedFile(UINT allocFlags = GMEM_DDESHARE | GMEM_MOVEABLE, UINT growBytes = 4096);
  ~CSharedFile();
  CSharedFile(const CSharedFile&) = delete;
  CSharedFile& operator=(const CSharedFile&) = delete;

  // FALSE when memory ran out (nothing of the bytes is written then).
  BOOL Write(const void* bytes, UINT count);
  ULONGLONG GetLength() const { return m_nFileSize; }
  // Takes the block out of the file (which is then empty); its size is the
  // grown size, at least the written length.
  HGLOBAL Detach();

 private:
  UINT m_nAllocFlags;
  UINT m_nGrowBytes;
  HGLOBAL m_hGlobal = nullptr;
  SIZE_T m_nBufferSize = 0;
  SIZE_T m_nFileSize = 0;
};
