// Global memory blocks and the clipboard: kept in process, and mirrored to
// the desktop's clipboard by a backend that has one.
#include "platform/win/Clipboard.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/win/Backend.h"

#include "platform/win/Window.h"
#include "platform/win/detail/Core.h"
#include "platform/win/detail/Text.h"

namespace {

// Keeps global memory blocks and an in-process clipboard built on them. Blocks live in a heap
// indexed by handle and by address, and the clipboard stores handles, which it frees when its
// contents are replaced. A caller opens the clipboard, empties, sets or reads it, and closes it
// from the same thread; text in a format nobody set is converted on request and cached. Opening
// may pull in the desktop's text through the backend, and closing pushes changed text out.
struct Block {
  std::unique_ptr<BYTE[]> data;
  SIZE_T size = 0;
  UINT flags = 0;
  int locks = 0;
};

// Both maps describe the same blocks and change together under the mutex: an entry left in one of
// them would make GlobalHandle return a dead handle or miss a live block.
struct Heap {
  std::mutex mutex;
  std::unordered_map<HGLOBAL, std::shared_ptr<Block>> byHandle;
  std::unordered_map<const void*, HGLOBAL> byAddress;
  // Moveable handles are plain numbers, not addresses. It is raised before use, so the first one
  // handed out is 0x60004.
  ULONG_PTR next = 0x60000;
};

Heap& GlobalHeap() {
  static Heap* h = new Heap;
  return *h;
}

// Returns a shared reference, so the Block outlives the heap lock even if another thread frees the
// handle meanwhile.
std::shared_ptr<Block> FindBlock(HGLOBAL h) {
  Heap& heap = GlobalHeap();
  std::lock_guard lock(heap.mutex);
  auto it = heap.byHandle.find(h);
  return it == heap.byHandle.end() ? nullptr : it->second;
}

struct Clipboard {
  // Held while calling the Global functions, which take the heap's mutex. The order is this one
  // first, then the heap's; no heap code takes this one.
  std::recursive_mutex mutex;
  bool open = false;
  HWND openWindow = nullptr;
  DWORD openThread = 0;
  HWND owner = nullptr;
  bool changed = false;  // emptied or set since it was opened
  std::map<UINT, HGLOBAL> formats;
  // Converted blocks, owned by the clipboard like those in `formats` but kept apart, so that
  // CountClipboardFormats sees only what was really set. They are dropped whenever the contents
  // change.
  std::map<UINT, HGLOBAL> synthesized;
  std::map<std::wstring, UINT> registered;
  UINT nextFormat = 0xC000;
};

Clipboard& Board() {
  static Clipboard* c = new Clipboard;
  return *c;
}

bool IsOpenHere(const Clipboard& c) { return c.open && c.openThread == GetCurrentThreadId(); }

void FreeAll(std::map<UINT, HGLOBAL>& m) {
  for (auto& [f, h] : m) {
    if (h != nullptr) GlobalFree(h);
  }
  m.clear();
}

// The caller owns the new block. It is moveable, so the bytes are reached through GlobalLock and
// not through the handle.
HGLOBAL BlockOf(const void* bytes, SIZE_T size) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
  if (h == nullptr) return nullptr;
  std::memcpy(GlobalLock(h), bytes, size);
  GlobalUnlock(h);
  return h;
}

// Another text format made from the one that is there.
HGLOBAL Synthesize(Clipboard& c, UINT format) {
  if (format == CF_TEXT || format == CF_OEMTEXT) {
    auto it = c.formats.find(CF_UNICODETEXT);
    if (it == c.formats.end() || it->second == nullptr) return nullptr;
    SIZE_T bytes = GlobalSize(it->second);
    const auto* w = static_cast<const wchar_t*>(GlobalLock(it->second));
    // The search for the terminator is bounded by the block's size, because a block set by a
    // caller may have none. With a 4-byte wchar_t, a 10-byte block is read for at most two
    // characters.
    std::wstring wide(w, wcsnlen(w, bytes / sizeof(wchar_t)));
    GlobalUnlock(it->second);
    std::string gbk = zt::win::detail::WideToGbk(wide);
    return BlockOf(gbk.c_str(), gbk.size() + 1);
  }
  if (format == CF_UNICODETEXT) {
    auto it = c.formats.find(CF_TEXT);
    if (it == c.formats.end()) it = c.formats.find(CF_OEMTEXT);
    if (it == c.formats.end() || it->second == nullptr) return nullptr;
    SIZE_T bytes = GlobalSize(it->second);
    const auto* s = static_cast<const char*>(GlobalLock(it->second));
    std::string gbk(s, strnlen(s, bytes));
    GlobalUnlock(it->second);
    std::wstring wide = zt::win::detail::GbkToWide(gbk);
    return BlockOf(wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
  }
  return nullptr;
}

}  // namespace

// ---- Global memory ----------------------------------------------------------

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  auto block = std::make_shared<Block>();
  // An empty block still gets one byte, so that it has an address of its own for the index; its
  // reported size stays 0.
  block->data = std::make_unique<BYTE[]>(bytes == 0 ? 1 : bytes);
  std::memset(block->data.get(), 0, bytes == 0 ? 1 : bytes);
  block->size = bytes;
  block->flags = flags;
  Heap& heap = GlobalHeap();
  std::lock_guard lock(heap.mutex);
  HGLOBAL h = nullptr;
  if (flags & GMEM_MOVEABLE) {
    heap.next += 4;
    h = reinterpret_cast<HGLOBAL>(heap.next);
  } else {
    h = block->data.get();
  }
  // Must come before the next statement, which moves `block` away and leaves it null.
  heap.byAddress[block->data.get()] = h;
  heap.byHandle.emplace(h, std::move(block));
  return h;
}

HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags) {
  std::shared_ptr<Block> block = FindBlock(mem);
  if (!block) return nullptr;
  // Changes the moveable attribute only; `bytes` is ignored and the data stays where it is.
  if (flags & GMEM_MODIFY) {
    block->flags = (block->flags & ~GMEM_MOVEABLE) | (flags & GMEM_MOVEABLE);
    return mem;
  }
  bool moveable = (block->flags & GMEM_MOVEABLE) != 0;
  // A fixed block's handle is its address, so growing it changes the handle; the caller has to
  // permit that with GMEM_MOVEABLE. Growing a fixed block from 16 to 32 bytes without the flag
  // returns null and leaves the block as it was.
  if (!moveable && !(flags & GMEM_MOVEABLE) && bytes > block->size) return nullptr;
  auto data = std::make_unique<BYTE[]>(bytes == 0 ? 1 : bytes);
  std::memset(data.get(), 0, bytes == 0 ? 1 : bytes);
  // Growing from 8 to 12 bytes keeps the first 8 and leaves the last 4 zero; shrinking cuts the
  // tail.
  std::memcpy(data.get(), block->data.get(), std::min(bytes, block->size));
  Heap& heap = GlobalHeap();
  std::lock_guard lock(heap.mutex);
  heap.byAddress.erase(block->data.get());
  HGLOBAL h = mem;
  if (!moveable) {
    heap.byHandle.erase(mem);
    h = data.get();
    heap.byHandle.emplace(h, block);
  }
  block->data = std::move(data);
  block->size = bytes;
  heap.byAddress[block->data.get()] = h;
  return h;
}

LPVOID GlobalLock(HGLOBAL mem) {
  std::shared_ptr<Block> block = FindBlock(mem);
  if (!block) return nullptr;
  ++block->locks;
  return block->data.get();
}

// TRUE means the block is still locked. FALSE is the answer both when the last lock goes and when
// there was none or the handle is unknown.
BOOL GlobalUnlock(HGLOBAL mem) {
  std::shared_ptr<Block> block = FindBlock(mem);
  if (!block || block->locks == 0) return FALSE;
  return --block->locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL mem) {
  std::shared_ptr<Block> block = FindBlock(mem);
  return block ? block->size : 0;
}

// Null is success; an unknown handle is handed back unchanged. The lock count is not consulted.
HGLOBAL GlobalFree(HGLOBAL mem) {
  Heap& heap = GlobalHeap();
  std::lock_guard lock(heap.mutex);
  auto it = heap.byHandle.find(mem);
  if (it == heap.byHandle.end()) return mem;
  heap.byAddress.erase(it->second->data.get());
  heap.byHandle.erase(it);
  return nullptr;
}

HGLOBAL GlobalHandle(LPCVOID address) {
  Heap& heap = GlobalHeap();
  std::lock_guard lock(heap.mutex);
  auto it = heap.byAddress.find(address);
  return it == heap.byAddress.end() ? nullptr : it->second;
}

// ---- Clipboard ----------------------------------------------------------------

BOOL OpenClipboard(HWND owner) {
  Clipboard& c = Board();
  {
    std::lock_guard lock(c.mutex);
    if (owner != nullptr && !IsWindow(owner)) return FALSE;
    // The same window on the same thread may open again: it gets TRUE at once, and neither the
    // desktop is asked nor `changed` reset.
    if (c.open && (c.openWindow != owner || c.openThread != GetCurrentThreadId())) return FALSE;
    if (c.open) return TRUE;
  }
  // What another program copied on the desktop replaces our contents. Asked
  // outside the lock: the backend may wait for the other program.
  std::wstring desktop;
  bool fromDesktop = zt::win::GetBackend().ClipboardFromDesktop(&desktop);
  std::lock_guard lock(c.mutex);
  // Checked again because the lock was released while the backend was asked, and another thread
  // may have opened the clipboard in between.
  if (c.open) return c.openWindow == owner && c.openThread == GetCurrentThreadId() ? TRUE : FALSE;
  if (fromDesktop) {
    FreeAll(c.formats);
    FreeAll(c.synthesized);
    c.formats[CF_UNICODETEXT] = BlockOf(desktop.c_str(), (desktop.size() + 1) * sizeof(wchar_t));
    c.owner = nullptr;
  }
  c.open = true;
  // Text just taken from the desktop does not count as a change, so closing does not send it
  // straight back.
  c.changed = false;
  c.openWindow = owner;
  c.openThread = GetCurrentThreadId();
  return TRUE;
}

BOOL CloseClipboard() {
  Clipboard& c = Board();
  bool changed = false;
  std::optional<std::wstring> text;
  {
    std::lock_guard lock(c.mutex);
    if (!IsOpenHere(c)) {
      SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
      return FALSE;
    }
    c.open = false;
    c.openWindow = nullptr;
    changed = c.changed;
    if (changed &&
        (c.formats.count(CF_UNICODETEXT) > 0 || c.formats.count(CF_TEXT) > 0 || c.formats.count(CF_OEMTEXT) > 0)) {
      HGLOBAL h = nullptr;
      if (auto it = c.formats.find(CF_UNICODETEXT); it != c.formats.end()) {
        h = it->second;
      } else if (auto st = c.synthesized.find(CF_UNICODETEXT); st != c.synthesized.end()) {
        h = st->second;
      } else if ((h = Synthesize(c, CF_UNICODETEXT)) != nullptr) {
        c.synthesized[CF_UNICODETEXT] = h;
      }
      if (h != nullptr) {
        const auto* w = static_cast<const wchar_t*>(GlobalLock(h));
        // Copied while the lock is held, because the backend is told after it is released, when
        // the block may already have been replaced.
        text.emplace(w, wcsnlen(w, GlobalSize(h) / sizeof(wchar_t)));
        GlobalUnlock(h);
      }
    }
  }
  // The desktop sees our text (as UTF-8) once the change is complete.
  if (changed) zt::win::GetBackend().ClipboardChanged(text ? &*text : nullptr);
  return TRUE;
}

BOOL EmptyClipboard() {
  Clipboard& c = Board();
  std::lock_guard lock(c.mutex);
  if (!IsOpenHere(c)) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  FreeAll(c.formats);
  FreeAll(c.synthesized);
  c.owner = c.openWindow;
  c.changed = true;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE mem) {
  Clipboard& c = Board();
  std::lock_guard lock(c.mutex);
  if (!IsOpenHere(c)) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  auto it = c.formats.find(format);
  // Setting the handle that is already stored must not free it, or the clipboard would keep a dead
  // block.
  if (it != c.formats.end() && it->second != nullptr && it->second != mem) GlobalFree(it->second);
  c.formats[format] = mem;
  FreeAll(c.synthesized);
  c.changed = true;
  return mem;
}

HANDLE GetClipboardData(UINT format) {
  Clipboard& c = Board();
  std::lock_guard lock(c.mutex);
  if (!IsOpenHere(c)) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  auto it = c.formats.find(format);
  if (it != c.formats.end()) return it->second;
  auto s = c.synthesized.find(format);
  if (s != c.synthesized.end()) return s->second;
  HGLOBAL made = Synthesize(c, format);
  // Cached so that repeated requests return the same handle and the clipboard frees it at the next
  // change.
  if (made != nullptr) c.synthesized[format] = made;
  return made;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  Clipboard& c = Board();
  std::lock_guard lock(c.mutex);
  if (c.formats.count(format) > 0) return TRUE;
  bool text = c.formats.count(CF_TEXT) > 0 || c.formats.count(CF_OEMTEXT) > 0 || c.formats.count(CF_UNICODETEXT) > 0;
  bool textFormat = format == CF_TEXT || format == CF_OEMTEXT || format == CF_UNICODETEXT;
  return text && textFormat ? TRUE : FALSE;
}

HWND GetClipboardOwner() {
  Clipboard& c = Board();
  std::lock_guard lock(c.mutex);
  return IsWindow(c.owner) ? c.owner : nullptr;
}

HWND GetOpenClipboardWindow() {
  Clipboard& c = Board();
  std::lock_guard lock(c.mutex);
  return c.open ? c.openWindow : nullptr;
}

UINT RegisterClipboardFormat(LPCWSTR name) {
  if (name == nullptr || name[0] == 0) return 0;
  Clipboard& c = Board();
  std::lock_guard lock(c.mutex);
  // emplace leaves an existing name alone, so a name keeps its number: a first name gets 0xC000, a
  // second 0xC001, and the first asked for again still 0xC000.
  auto [it, added] = c.registered.emplace(name, c.nextFormat);
  if (added) ++c.nextFormat;
  return it->second;
}

int CountClipboardFormats() {
  Clipboard& c = Board();
  std::lock_guard lock(c.mutex);
  return static_cast<int>(c.formats.size());
}
