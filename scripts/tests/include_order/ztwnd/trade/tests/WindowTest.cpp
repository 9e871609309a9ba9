// A trade test may open the window from the client's module, but not reach the shell.
#include "client/ClientModule.h"
#include "ztwnd/shell/tests/Script.h"
