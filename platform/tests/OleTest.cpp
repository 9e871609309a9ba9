// In-process data transfer: a data source on the clipboard and its owner,
// memory files, and the drag loop with its targets found by window, the
// key state, Escape and a lost capture.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/testing/TestWindows.h"
#include "platform/mfc/Afx.h"

using namespace zt::headless;

namespace {

// Drives OLE-style data transfer inside one process, first through the clipboard and then through
// the drag loop. The drag tests queue mouse and key input before they call DoDragDrop, because
// that call runs its own loop and returns only when the drag is over; the loop then consumes the
// queued input. A recording target registered on a window logs what the loop asks of it, and the
// tests compare that log with the returned effect. Blocks made by Text pass to the data source or
// the clipboard, while blocks returned by GetGlobalData are freed by the caller.
class OleTest : public zt_test::WindowTest {};

HGLOBAL Text(const char* text) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
  // The terminating zero is copied too, because Read finds the end of the text by it.
  std::memcpy(GlobalLock(mem), text, std::strlen(text) + 1);
  GlobalUnlock(mem);
  return mem;
}

// Copies the text out before unlocking; the block still belongs to the caller.
std::string Read(HGLOBAL mem) {
  std::string text(static_cast<const char*>(GlobalLock(mem)));
  GlobalUnlock(mem);
  return text;
}

// Records what the loop asks of it and answers with `effect`.
class CRecordingTarget : public COleDropTarget {
 public:
  std::vector<std::string> calls;
  DWORD lastKeys = 0;
  CPoint lastPoint;
  DROPEFFECT effect = DROPEFFECT_MOVE;
  DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD keys, CPoint point) override {
    calls.push_back(data->IsDataAvailable(CF_TEXT) ? "enter" : "enter without text");
    return Keep(keys, point);
  }
  DROPEFFECT OnDragOver(CWnd*, COleDataObject*, DWORD keys, CPoint point) override {
    // Repeated overs collapse into one entry, so the expected logs do not depend on how often the
    // loop asks.
    if (calls.empty() || calls.back() != "over") calls.push_back("over");
    return Keep(keys, point);
  }
  void OnDragLeave(CWnd*) override { calls.push_back("leave"); }
  BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT dropped, CPoint point) override {
    HGLOBAL mem = data->GetGlobalData(CF_TEXT);
    calls.push_back("drop " + (mem != nullptr ? Read(mem) : std::string()) +
                    (dropped == DROPEFFECT_COPY ? " copy" : " move"));
    if (mem != nullptr) GlobalFree(mem);
    lastPoint = point;
    return TRUE;
  }

 private:
  // Shared by enter and over. A held Control key always answers copy, whatever `effect` says;
  // OnDrop does not come through here, so lastKeys keeps the keys of the last enter or over.
  DROPEFFECT Keep(DWORD keys, CPoint point) {
    lastKeys = keys;
    lastPoint = point;
    return (keys & MK_CONTROL) ? DROPEFFECT_COPY : effect;
  }
};

TEST_F(OleTest, TheClipboardOwnsASourceUntilOtherDataReplacesIt) {
  // Made with new and not deleted here, since the clipboard takes over the source in SetClipboard.
  auto* source = new COleDataSource;
  source->CacheGlobalData(CF_TEXT, Text("a\tb"));
  source->SetClipboard();
  EXPECT_EQ(COleDataSource::GetClipboardOwner(), source);
  COleDataObject data;
  ASSERT_TRUE(data.AttachClipboard());
  ASSERT_TRUE(data.IsDataAvailable(CF_TEXT));
  HGLOBAL copy = data.GetGlobalData(CF_TEXT);
  EXPECT_EQ(Read(copy), "a\tb");
  GlobalFree(copy);

  // Flushing leaves the data; another program's copy ends the ownership.
  COleDataSource::FlushClipboard();
  EXPECT_EQ(COleDataSource::GetClipboardOwner(), nullptr);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  (new COleDataSource)->SetClipboard();
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // The clipboard owns the block after this call, so the test must not free it.
  SetClipboardData(CF_TEXT, Text("other"));
  CloseClipboard();
  EXPECT_EQ(COleDataSource::GetClipboardOwner(), nullptr);
}

TEST_F(OleTest, ASharedFileGrowsInStepsAndGivesItsBlockAway) {
  CSharedFile file(GMEM_MOVEABLE | GMEM_ZEROINIT, 4096);
  const std::string chunk(3000, 'x');
  ASSERT_TRUE(file.Write(chunk.data(), static_cast<UINT>(chunk.size())));
  ASSERT_TRUE(file.Write(chunk.data(), static_cast<UINT>(chunk.size())));
  // The length counts bytes written, not bytes allocated: 3000 fits the first 4096 step, 6000
  // needs a second one, hence the block of 8192 below.
  EXPECT_EQ(file.GetLength(), 6000u);
  // Detach hands the block to the caller and leaves the file empty, so the test frees it.
  HGLOBAL mem = file.Detach();
  ASSERT_NE(mem, nullptr);
  EXPECT_EQ(GlobalSize(mem), 8192u);
  EXPECT_EQ(file.GetLength(), 0u);
  GlobalFree(mem);
}

TEST_F(OleTest, TheDragLoopAsksTheTargetUnderThePointerAndDropsOnRelease) {
  CWnd source;
  ASSERT_TRUE(source.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(200, 0, 400, 200), nullptr, 0));
  CWnd child;
  // The child covers 210 to 310 by 10 to 110 on the screen, so the drop at (250, 50) hits it. It
  // has no target of its own, and the search goes on to its parent.
  ASSERT_TRUE(child.CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 110), &frame, 1));
  CRecordingTarget target;
  ASSERT_TRUE(target.Register(&frame));
  // A window holds one target at a time, so a second registration is refused.
  EXPECT_FALSE(CRecordingTarget().Register(&frame));

  struct Case {
    bool ctrl;
    bool escape;
    DROPEFFECT result;
    std::vector<std::string> calls;
  } cases[] = {
      {false, false, DROPEFFECT_MOVE, {"enter", "over", "drop x move"}},
      {true, false, DROPEFFECT_COPY, {"enter", "over", "drop x copy"}},
      {false, true, DROPEFFECT_NONE, {"enter", "over", "leave"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    target.calls.clear();
    COleDataSource data;
    data.CacheGlobalData(CF_TEXT, Text("x"));
    MoveMouse(50, 50);
    MouseDown(50, 50);
    RunUntilIdle();
    // Over the frame's child: the frame's target answers, in the frame's coordinates.
    if (c.ctrl) KeyDown(VK_CONTROL);
    MoveMouse(240, 40);
    MoveMouse(250, 50);
    // Queued ahead of the release, so the drag has ended with a leave before the button could
    // cause a drop.
    if (c.escape) PressKey(VK_ESCAPE);
    MouseUp(250, 50);
    if (c.ctrl) KeyUp(VK_CONTROL);
    EXPECT_EQ(data.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE), c.result);
    EXPECT_EQ(target.calls, c.calls);
    if (!c.escape) {
      // Screen (250, 50) is (50, 50) in the frame but would be (40, 40) in the child, which tells
      // the two apart.
      EXPECT_EQ(target.lastPoint, CPoint(50, 50));
    }
    // KeyUp was called before the loop even started, yet Control still counts: the key state
    // follows the input as the loop consumes it.
    EXPECT_EQ((target.lastKeys & MK_CONTROL) != 0, c.ctrl);
    EXPECT_EQ(GetCapture(), nullptr);
    RunUntilIdle();
  }

  // Nothing takes a drop outside every target, and a target that offers
  // only what is not allowed takes nothing either.
  target.calls.clear();
  // This source holds no data, which is why the target later logs "enter without text".
  COleDataSource data;
  MoveMouse(50, 50);
  MouseUp(60, 60);
  EXPECT_EQ(data.DoDragDrop(), DROPEFFECT_NONE);
  EXPECT_TRUE(target.calls.empty());
  // Link is not among the allowed copy and move, so the release ends in a leave instead of a drop.
  target.effect = DROPEFFECT_LINK;
  MoveMouse(250, 50);
  MouseUp(250, 50);
  EXPECT_EQ(data.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE), DROPEFFECT_NONE);
  EXPECT_EQ(target.calls, (std::vector<std::string>{"enter without text", "over", "leave"}));
}

TEST_F(OleTest, ALostCaptureCancelsTheDrag) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(200, 0, 400, 200), nullptr, 0));
  CRecordingTarget target;
  ASSERT_TRUE(target.Register(&frame));
  COleDataSource data;
  data.CacheGlobalData(CF_TEXT, Text("x"));
  MoveMouse(250, 50);
  // Another window takes the capture while the loop runs (on a posted message).
  HWND thief =
      zt_test::MakePopup(RECT{500, 0, 510, 10}, [](HWND hwnd, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_APP) SetCapture(hwnd);
        return std::nullopt;
      });
  // Only posted, so it is handled once DoDragDrop dispatches messages; a direct SetCapture here
  // would come before the drag.
  PostMessage(thief, WM_APP, 0, 0);
  EXPECT_EQ(data.DoDragDrop(), DROPEFFECT_NONE);
  EXPECT_EQ(target.calls.back(), "leave");
  // The other window still holds the capture it took.
  ReleaseCapture();
  target.Revoke();
  EXPECT_EQ(COleDropTarget::FromWindow(frame.m_hWnd), nullptr);
}

}  // namespace
