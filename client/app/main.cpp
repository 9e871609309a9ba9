// ztclient: the client program (ZTClientApp.h). It takes no arguments.
#include "client/app/ZTClientApp.h"

ZT_DEFINE_MODULE_STATE(L"ztclient")

namespace {

CZTClientApp theApp;

}  // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
