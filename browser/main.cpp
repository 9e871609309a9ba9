// ztbrowser: shows one page in a window of its own (ZtBrowserApp.h).
//   ztbrowser "qw://x?url=https://...;width=800;height=600;"
#include "browser/ZtBrowserApp.h"

ZT_DEFINE_MODULE_STATE(L"ztbrowser")

namespace {

CztbrowserApp theApp;

}  // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
