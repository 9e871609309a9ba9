// The library's application object, its resources and the dispatcher's
// creation.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "platform/win/Resource.h"
#include "ztwnd/Resource.h"
#include "ztwnd/ZtWndModule.h"
#include "ztwnd/framework/MsgDipatch.h"
#include "ztwnd/framework/ZTWndApp.h"

namespace {

// The library is its own module with its own CWinApp-derived object, while AfxGetApp answers for
// the program. The checks run before, during and after a program object's lifetime, so they hold
// only if no other CWinApp is alive in the process when the test starts.
TEST(ZtWndModuleTest, TheLibrarysApplicationObjectIsNotTheProgramsOne) {
  CWinApp* libraryApp = zt::wnd::ModuleApp();
  ASSERT_NE(libraryApp, nullptr);
  EXPECT_TRUE(libraryApp->IsKindOf(RUNTIME_CLASS(CZTWndApp)));
  EXPECT_EQ(libraryApp->m_hInstance, zt::wnd::ModuleHandle());
  EXPECT_NE(zt::wnd::ModuleHandle(), GetModuleHandle(nullptr));
  EXPECT_EQ(AfxGetApp(), nullptr);  // this program has none yet
  {
    // The inner block ends this object's life before the last two checks, which expect AfxGetApp
    // to return to null and the library's object to stay the same.
    CWinApp program(L"program");
    EXPECT_EQ(AfxGetApp(), &program);
    EXPECT_EQ(AfxGetInstanceHandle(), GetModuleHandle(nullptr));
    EXPECT_EQ(zt::wnd::ModuleApp(), libraryApp);
  }
  EXPECT_EQ(AfxGetApp(), nullptr);
  EXPECT_EQ(zt::wnd::ModuleApp(), libraryApp);
}

TEST(ZtWndModuleTest, TheDispatchTemplateBelongsToTheLibrary) {
  const DLGTEMPLATEEX* tmpl = zt::win::FindDialogTemplate(zt::wnd::ModuleHandle(), IDD_DISPATCH_WND);
  ASSERT_NE(tmpl, nullptr);
  EXPECT_EQ(tmpl->cx, 309);
  EXPECT_EQ(tmpl->cy, 178);
  // The mask keeps two style bits: WS_POPUP must be set and WS_VISIBLE clear.
  EXPECT_EQ(tmpl->style & (WS_POPUP | WS_VISIBLE), static_cast<DWORD>(WS_POPUP));
  ASSERT_EQ(tmpl->items.size(), 2u);
  EXPECT_EQ(tmpl->items[0].id, IDOK);
  EXPECT_EQ(tmpl->items[1].id, IDCANCEL);
}

TEST(ZtWndModuleTest, RacingFirstCallsMakeOneDispatcher) {
  std::promise<void> go;
  std::shared_future<void> start = go.get_future().share();
  CMsgDipatch* seen[2] = {};
  // Both threads wait on one shared future, so set_value releases them together and their calls
  // are likely to overlap. Each writes its own slot, and the joins make both writes visible before
  // the checks.
  std::thread a([&] {
    start.wait();
    seen[0] = CMsgDipatch::GetInstance();
  });
  std::thread b([&] {
    start.wait();
    seen[1] = CMsgDipatch::GetInstance();
  });
  go.set_value();
  a.join();
  b.join();
  EXPECT_NE(seen[0], nullptr);
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(seen[0], CMsgDipatch::GetInstance());
}

}  // namespace
