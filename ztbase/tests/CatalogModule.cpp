// A library of its own that includes the key catalogue: loading it rewrites
// "global.txt" in the program folder of the loading process.
#include "ztbase/global/GlobalKeys.h"

extern "C" __attribute__((visibility("default"))) const char* CatalogModuleKey() { return zt::gkey::IpAddrTcp; }
