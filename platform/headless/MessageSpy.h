// MessageSpy: records what chosen windows receive (sent and dispatched
// messages, in order, before the window procedure runs) so that tests of
// every user-interface piece can assert on message order. Recording may
// happen on any window thread; reading is guarded too.
#pragma once

#include <initializer_list>
#include <mutex>
#include <set>
#include <vector>

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"
#include "platform/win/Layer.h"

namespace zt::headless {

struct SpiedMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  win::Delivery how;
};

class ZTPLATFORM_API MessageSpy final : public win::MessageObserver {
 public:
  // Watches the given windows (none: every window).
  explicit MessageSpy(std::initializer_list<HWND> windows = {});
  ~MessageSpy() override;
  MessageSpy(const MessageSpy&) = delete;
  MessageSpy& operator=(const MessageSpy&) = delete;

  void Watch(HWND hwnd);
  // Keeps only these message ids (all when never called).
  void Only(std::initializer_list<UINT> messages);
  void Clear();

  std::vector<SpiedMessage> Messages() const;
  std::vector<UINT> Ids(HWND hwnd = nullptr) const;
  int Count(UINT message, HWND hwnd = nullptr) const;
  // The last such message, or a zeroed record when there is none.
  SpiedMessage Last(UINT message, HWND hwnd = nullptr) const;

  void OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, win::Delivery how) override;

 private:
  mutable std::mutex mutex_;
  std::set<HWND> windows_;
  std::set<UINT> only_;
  std::vector<SpiedMessage> log_;
};

}  // namespace zt::headless
