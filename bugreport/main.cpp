// ztbugreport: offers to upload the crash dumps (BugReportApp.h).
#include "bugreport/BugReportApp.h"

ZT_DEFINE_MODULE_STATE(L"ztbugreport")

namespace {

Cztbugreport theApp;

}  // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
