// The class library in one include: objects and run-time classes, CString,
// geometry, message maps, windows, dialogs, edits and labels, menus, device
// contexts and the application object, over the window manager of
// platform/win.
#pragma once

#include "platform/base/Windows.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Icon.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Edit.h"
#include "platform/mfc/Gdi.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/MonthCal.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/Ole.h"
#include "platform/mfc/Print.h"
#include "platform/mfc/Rect.h"
#include "platform/mfc/String.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Dialog.h"
#include "platform/win/Input.h"
#include "platform/win/Layer.h"
#include "platform/win/Menu.h"
#include "platform/win/Message.h"
#include "platform/win/Metrics.h"
#include "platform/win/Resource.h"
#include "platform/win/ScrollBar.h"
#include "platform/win/Window.h"
