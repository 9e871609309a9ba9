// A client of an X server as a user and another program would be: real key
// and button events through XTest, screenshots, and the CLIPBOARD selection
// read and owned. Kept apart from the test so that X's macros meet neither
// GoogleTest nor the Windows shape. One thread, except ClipboardOwner,
// which serves on a connection of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace xdriver {

struct Shot {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;  // 0x00RRGGBB rows
  std::uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
};

// A top-level window on the screen: its place, size, title (UTF-8) and
// whether it is a popup (override-redirect, as menus are).
struct TopWindow {
  unsigned long id = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  std::string title;
  bool popup = false;
};

class Client {
 public:
  // Connects to `display` (null when it cannot: see Ok).
  explicit Client(const std::string& display);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool Ok() const;
  // Errors the server reported to this client so far.
  int Errors() const;

  bool WaitViewable(unsigned long window, int timeoutMs);
  // Waits until a popup of some client (an override-redirect window, as
  // menus are) is on the screen, or until none is.
  bool WaitPopup(bool shown, int timeoutMs);
  // The viewable top-level windows, topmost first. Input-only windows draw
  // nothing and are left out, here and in WaitPopup: GTK maps one off the
  // screen beside each menu to hold its grab.
  std::vector<TopWindow> Windows();
  // Where a window's top-left is on the screen, and its size.
  void Geometry(unsigned long window, int* x, int* y, int* width, int* height);
  // Waits until the window is at (x, y) on the screen with that size.
  bool WaitPlaced(unsigned long window, int x, int y, int width, int height, int timeoutMs);
  void Focus(unsigned long window);

  void Click(int x, int y, int button = 1);
  void MoveTo(int x, int y);
  void Button(bool down);
  // A key by its keysym, with Shift added when the symbol needs it (or
  // when `shift` asks for it).
  void Key(unsigned long keysym, bool ctrl = false, bool shift = false);
  void Type(const std::string& ascii);
  void KeyBackSpace();

  Shot Screenshot();
  // Fills the desktop behind every window with one colour (0xRRGGBB), so
  // what a window leaves uncovered can be told from black.
  void PaintDesktop(std::uint32_t rgb);
  // Takes screenshots until `wanted` holds of one (true) or the time-out
  // passes (false); `shot` is the last one taken.
  bool WaitScreen(const std::function<bool(const Shot&)>& wanted, Shot& shot, int timeoutMs = 10000);
  // The screen once it shows what is wanted and has stopped changing, or
  // the last one taken when the time-out passes first.
  Shot SettledScreen(const std::function<bool(const Shot&)>& wanted, int timeoutMs = 10000);
  std::string ReadClipboard(int timeoutMs);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Another program's clipboard holding UTF-8 text while it lives.
class ClipboardOwner {
 public:
  ClipboardOwner(const std::string& display, std::string utf8);
  ~ClipboardOwner();
  ClipboardOwner(const ClipboardOwner&) = delete;
  ClipboardOwner& operator=(const ClipboardOwner&) = delete;
  bool Owns() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The bands of rows between top and bottom that hold text between x0 and
// x1 (pixels far from the area's commonest colour), as first and last row.
// Only the part of the area on the shot counts.
std::vector<std::pair<int, int>> TextBands(const Shot& shot, int x0, int x1, int top, int bottom);

bool SavePng(const Shot& shot, const std::string& path);
// The pixels of a PNG file as 0x00RRGGBB; empty when it cannot be read.
Shot LoadPng(const std::string& path);

}  // namespace xdriver
