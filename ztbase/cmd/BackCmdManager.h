// The back-command history: CCmdAction is one navigation step (the bus
// commands sent together), CBackCmdMenager the process-wide list of steps
// with a current position; going back re-sends the previous step's commands.
//
// Threading: AddCmdAction and CmdBack may be called from any thread.
// AddCmdAction changes the history only while no CmdBack runs and holds new
// CmdBack calls back while it waits (writers first); CmdBack calls may run
// together. A handler of a command re-sent by CmdBack must not record a
// step on its own thread: it would wait for the CmdBack that runs it.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Event.h"
#include "ztbase/ZtBaseExport.h"
#include "ztbase/lock/ZtLocks.h"

class ZTBASE_API CCmdAction {
 public:
  CCmdAction() = default;
  explicit CCmdAction(const std::string& cmd);
  explicit CCmdAction(const std::vector<std::string>& cmds);

  bool AddCmdToAction(std::string& cmd);
  const std::vector<std::string>& GetCmds() const { return cmds_; }

 private:
  std::vector<std::string> cmds_;
};

class ZTBASE_API CBackCmdMenager {
 public:
  static CBackCmdMenager* getInstance();

  CBackCmdMenager(const CBackCmdMenager&) = delete;
  CBackCmdMenager& operator=(const CBackCmdMenager&) = delete;

  // Drops the steps gone back over and appends the group as the current step.
  bool AddCmdAction(CCmdAction& action);
  // Re-sends the commands of the step before the current one and makes it
  // current; does nothing with fewer than two steps before the position.
  void CmdBack();

  // The number of recorded steps and the position (steps before and at the
  // current one); a snapshot for diagnostics.
  std::int32_t GetActionCount() const { return count_.load(); }
  std::int32_t GetPosition() const { return position_.load(); }

 private:
  explicit CBackCmdMenager(std::int32_t reserve);

  std::vector<CCmdAction> actions_;
  CZTCriticalSectionBase entry_;    // held by AddCmdAction throughout; by CmdBack only to start
  CZTCriticalSectionBase counter_;  // guards the two counts
  std::int32_t running_ = 0;        // CmdBack calls in progress
  std::int32_t waiting_ = 0;        // AddCmdAction calls waiting for them
  CEvent drained_;                  // auto-reset: the last running CmdBack ended
  std::int32_t reserve_;
  std::atomic<std::int32_t> position_{0};
  std::atomic<std::int32_t> count_{0};  // actions_.size(), readable without the sections
};
