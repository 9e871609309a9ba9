/*
 * Keeps a linear history in which position_ counts the steps up to the current one. Recording a
 * step cuts off whatever lies beyond the position, and going back lowers it by one and sends that
 * step's commands through CCmdCenter. The two sections and the event keep actions_ unchanged while
 * any CmdBack reads it.
 */
#include "ztbase/cmd/BackCmdManager.h"

#include "ztbase/cmd/CmdCenter.h"

CCmdAction::CCmdAction(const std::string& cmd) : cmds_{cmd} {}

CCmdAction::CCmdAction(const std::vector<std::string>& cmds) : cmds_(cmds) {}

bool CCmdAction::AddCmdToAction(std::string& cmd) {
  cmds_.push_back(cmd);
  return true;
}

CBackCmdMenager* CBackCmdMenager::getInstance() {
  // 20 is only the capacity reserved up front; the history may grow past it.
  static CBackCmdMenager history(20);
  return &history;
}

CBackCmdMenager::CBackCmdMenager(std::int32_t reserve) : drained_(FALSE, FALSE), reserve_(reserve) {
  actions_.reserve(static_cast<size_t>(reserve_));
}

bool CBackCmdMenager::AddCmdAction(CCmdAction& action) {
  CZTSectionGuard entry(&entry_);
  bool mustWait;
  {
    CZTSectionGuard counter(&counter_);
    ++waiting_;
    mustWait = running_ > 0;
  }
  if (mustWait) {
    // The event stays set if the last CmdBack ends before this wait begins, so the wake-up is not
    // lost.
    drained_.Wait(INFINITE);
  }
  bool consistent = static_cast<std::int32_t>(actions_.size()) >= position_.load();
  if (consistent) {
    // With three steps and position 2, the third is dropped and the new one takes its place.
    actions_.resize(static_cast<size_t>(position_.load()));
    actions_.push_back(action);
    count_.store(static_cast<std::int32_t>(actions_.size()));
    position_.store(count_.load());
  }
  CZTSectionGuard counter(&counter_);
  --waiting_;
  return consistent;
}

void CBackCmdMenager::CmdBack() {
  {
    CZTSectionGuard entry(&entry_);
    CZTSectionGuard counter(&counter_);
    ++running_;
  }
  // Each concurrent CmdBack claims its own step, so two of them never
  // re-send the same group; a handler that goes back again gets the one before.
  std::int32_t pos = position_.load();
  const std::int32_t count = static_cast<std::int32_t>(actions_.size());
  while (pos >= 2 && pos <= count && !position_.compare_exchange_weak(pos, pos - 1)) {
  }
  if (pos >= 2 && pos <= count) {
    // pos keeps the value from before the exchange: 3 moves the position to 2 and sends
    // actions_[1].
    for (const std::string& cmd : actions_[static_cast<size_t>(pos - 2)].GetCmds()) {
      CCmdCenter::getInstance()->SendCmdToWnd(cmd);
    }
  }
  bool signal;
  {
    CZTSectionGuard counter(&counter_);
    signal = running_-- == 1 && waiting_ > 0;
  }
  if (signal) {
    drained_.SetEvent();
  }
}
