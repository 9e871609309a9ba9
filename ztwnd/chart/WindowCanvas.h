// The layered canvas of a chart window over the window's own device
// context, which the window keeps for its life: the canvas is composed onto
// it outside paints. Opened in WM_CREATE, closed in WM_DESTROY. UI thread
// only.
#pragma once

#include <memory>

#include "platform/base/Windows.h"
#include "platform/mfc/Gdi.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chartdraw/LayeredCanvas.h"

// Takes the window's DC into windowDC and makes canvas with `layers`
// layers over it; both stay empty when the window gives no DC.
ZTWND_API void OpenWindowCanvas(HWND hwnd, int layers, std::unique_ptr<CDC>& windowDC,
                                std::unique_ptr<CLayeredCanvas>& canvas);

// Releases and drops the canvas, then gives the DC back to the window.
ZTWND_API void CloseWindowCanvas(HWND hwnd, std::unique_ptr<CDC>& windowDC, std::unique_ptr<CLayeredCanvas>& canvas);
