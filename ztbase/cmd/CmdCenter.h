// CCmdCenter: the string command bus between windows and other objects of
// any module. A handler registered under a target name is called, on the
// sender's thread, for every command "target?params"; the bus hands the
// parameter text on untouched (senders encode it with CUrlParameter).
//
// Threading: every operation may be called from any thread. The bus lock is
// held only while the table is searched or changed, never while a handler
// runs, so handlers may send further commands (to their own target too) and
// register other targets. UnRegister waits until the running calls of its
// target have returned; called from inside such a call on the same thread,
// it returns at once and the last running call removes the target.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Event.h"
#include "ztbase/ZtBaseExport.h"
#include "ztbase/lock/ZtLocks.h"

class ZTBASE_API CCmdCenter {
 public:
  using Handler = std::function<bool(std::string target, std::string params)>;

  static CCmdCenter* getInstance();

  CCmdCenter(const CCmdCenter&) = delete;
  CCmdCenter& operator=(const CCmdCenter&) = delete;

  // False when the name is taken (the old handler stays).
  bool Register(std::string target, Handler handler);
  // False when the name is not registered.
  bool UnRegister(std::string target);
  // The handler's result; false for a command without '?', an empty or
  // unknown target, or an empty handler.
  bool SendCmdToWnd(const std::string& cmd);

 private:
  struct Target {
    std::string name;
    int useCount = 0;                      // calls running now
    std::shared_ptr<CEvent> release;       // set while UnRegister waits
    bool removeWhenIdle = false;           // removal deferred by a handler of its own
    std::vector<std::thread::id> callers;  // threads running a call now
    Handler handler;
  };

  CCmdCenter() = default;
  static bool SplitUrl(const std::string& cmd, std::string& target, std::string& params);

  CZTCriticalSectionBase lock_;
  std::map<std::string, Target> targets_;
};
