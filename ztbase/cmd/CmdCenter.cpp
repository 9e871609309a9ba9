/*
 * Routes a command by the text before its first '?' to the handler in targets_. A send counts
 * itself in the entry, runs the handler unlocked and counts itself out again. UnRegister removes
 * an idle target directly; for a busy one it leaves a mark, and the last call to finish erases the
 * entry.
 */
#include "ztbase/cmd/CmdCenter.h"

#include <algorithm>

CCmdCenter* CCmdCenter::getInstance() {
  static CCmdCenter bus;
  return &bus;
}

bool CCmdCenter::SplitUrl(const std::string& cmd, std::string& target, std::string& params) {
  // Only the first mark splits: "a?b?c" gives the target "a" and the parameters "b?c".
  size_t mark = cmd.find('?');
  if (mark == std::string::npos) {
    return false;
  }
  target = cmd.substr(0, mark);
  params = cmd.substr(mark + 1);
  return true;
}

bool CCmdCenter::Register(std::string target, Handler handler) {
  CZTSectionGuard guard(&lock_);
  if (targets_.count(target) != 0) {
    return false;
  }
  Target entry;
  entry.name = target;
  entry.handler = std::move(handler);
  targets_.emplace(std::move(target), std::move(entry));
  return true;
}

bool CCmdCenter::UnRegister(std::string target) {
  std::shared_ptr<CEvent> release;
  {
    CZTSectionGuard guard(&lock_);
    auto it = targets_.find(target);
    if (it == targets_.end()) {
      return false;
    }
    Target& entry = it->second;
    if (entry.useCount <= 0) {
      targets_.erase(it);
      return true;
    }
    // Waiting for a call that runs on this very thread would never end.
    if (std::find(entry.callers.begin(), entry.callers.end(), std::this_thread::get_id()) != entry.callers.end()) {
      entry.removeWhenIdle = true;
      return true;
    }
    if (!entry.release) {
      entry.release = std::make_shared<CEvent>(FALSE, TRUE);
    }
    // This copy keeps the event alive after the last call has erased the entry that held it.
    release = entry.release;
  }
  release->Wait(INFINITE);
  return true;
}

bool CCmdCenter::SendCmdToWnd(const std::string& cmd) {
  std::string target, params;
  if (!SplitUrl(cmd, target, params) || target.empty()) {
    return false;
  }
  Target* entry = nullptr;
  {
    CZTSectionGuard guard(&lock_);
    auto it = targets_.find(target);
    if (it == targets_.end()) {
      return false;
    }
    // Map elements do not move, so the pointer survives other targets being added or removed
    // during the call.
    entry = &it->second;
    ++entry->useCount;
    entry->callers.push_back(std::this_thread::get_id());
  }
  // The entry stays in the table while its use count is above zero, and the
  // handler is never changed after Register, so it is called without the lock.
  bool result = entry->handler ? entry->handler(target, params) : false;
  {
    CZTSectionGuard guard(&lock_);
    auto& callers = entry->callers;
    // Removes one occurrence only: a thread that sends to the same target from within its handler
    // is listed once per nested call.
    callers.erase(std::find(callers.begin(), callers.end(), std::this_thread::get_id()));
    if (--entry->useCount <= 0 && (entry->release || entry->removeWhenIdle)) {
      if (entry->release) {
        entry->release->SetEvent();
      }
      targets_.erase(entry->name);
    }
  }
  return result;
}
