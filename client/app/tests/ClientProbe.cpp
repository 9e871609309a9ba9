// The client program with its two windows stood in for, for the start-up
// tests that need a second copy of the client as a process of its own. It
// says each service call of its start-up on stdout, one per line. Its login
// is cancelled: it never gets further than the login window.
#include <cstdio>

#include "client/app/ZTClientApp.h"

ZT_DEFINE_MODULE_STATE(L"ztclient")

namespace {

class CProbeApp : public CZTClientApp {
 public:
  CProbeApp() {
    SetStepObserver([](const char* step) {
      std::printf("%s\n", step);
      std::fflush(stdout);
    });
  }

 protected:
  INT_PTR RunLoginWindow() override { return IDCANCEL; }
  void RunMainWindow() override {}
};

CProbeApp theApp;

}  // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
