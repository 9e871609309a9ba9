// The Windows value types and constants in one include.
#pragma once

#include "platform/base/WinDef.h"
#include "platform/base/WinGdi.h"
#include "platform/base/WinUser.h"
#include "platform/base/LastError.h"
