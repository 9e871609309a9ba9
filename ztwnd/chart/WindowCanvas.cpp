/*
 * Pairs GetDC with ReleaseDC around a canvas initialised over that DC, so closing drops the canvas
 * first.
 */
#include "ztwnd/chart/WindowCanvas.h"

#include "platform/win/Message.h"

void OpenWindowCanvas(HWND hwnd, int layers, std::unique_ptr<CDC>& windowDC, std::unique_ptr<CLayeredCanvas>& canvas) {
  HDC hdc = ::GetDC(hwnd);
  if (hdc == nullptr) return;
  windowDC = std::make_unique<CDC>();
  windowDC->Attach(hdc);
  canvas = std::make_unique<CLayeredCanvas>();
  canvas->Init(windowDC.get(), layers);
}

void CloseWindowCanvas(HWND hwnd, std::unique_ptr<CDC>& windowDC, std::unique_ptr<CLayeredCanvas>& canvas) {
  if (canvas != nullptr) canvas->Release();
  canvas.reset();
  // Detached first, or the CDC destructor would delete a DC that belongs to the window.
  if (windowDC != nullptr) ::ReleaseDC(hwnd, windowDC->Detach());
  windowDC.reset();
}
