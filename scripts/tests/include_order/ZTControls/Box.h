// A control that knows the user-interface library.
#pragma once
#include "ztwnd/framework/WndHelpers.h"
