// The GTK backend: one native GTK 3 window per top-level window, painted
// from the layer's pixels through cairo; X mouse and keyboard input become
// the layer's input events (keysyms mapped to virtual keys), text from the
// input method arrives through a GtkIMContext; cursors, pointer grabs for
// the capture, the desktop clipboard as UTF-8, native widgets (web views)
// over child windows' places, and a GLib main loop that runs while the UI
// thread waits, woken when another thread posts.
// This header includes no GTK header. UI thread only, except where said.
#pragma once

#include <memory>
#include <string>

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"
#include "platform/win/Backend.h"

typedef struct _GdkEventKey GdkEventKey;

namespace zt::gtk {

// Opens the display; null when it cannot (the caller falls back).
std::unique_ptr<win::Backend> MakeBackend();

// Text committed as the input method would commit it (the path the
// backend listens to), for tests and tools. False without the GTK backend.
ZTPLATFORM_API bool CommitInputMethodText(const std::string& utf8);
// The X window of a top-level window (0 without one or without X).
ZTPLATFORM_API unsigned long NativeWindowId(HWND topLevel);
// The virtual key of a GDK key event: keypad keys by their Num Lock
// meaning, every other key by the symbol of its unshifted cap.
ZTPLATFORM_API UINT VirtualKeyOfKeyEvent(const GdkEventKey* event);

}  // namespace zt::gtk
