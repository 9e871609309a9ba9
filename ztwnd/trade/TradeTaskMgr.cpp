/*
 * Holds trade tasks in two containers under one mutex: a map of pending tasks by id and a list of
 * finished ones. AddTask puts a task into the map, and ExcuteTask runs it from there when its
 * status is ready. Running does not finish it: it stays in the map until FinishTask moves it to
 * the list, which ClearWasteVec empties, or until Clear drops both.
 */
#include "ztwnd/trade/TradeTaskMgr.h"

#include <algorithm>
#include <utility>

#include "ztbase/log/Log.h"
#include "ztwnd/framework/DispatchIds.h"

namespace {
constexpr char kLogCategory[] = "TRADER";
}

BEGIN_ZT_MSGMAP(CTradeTaskMgr, CZtCmdTarget)
  ON_ZT_MSG(ZTM_TASK_EXECUTE, &CTradeTaskMgr::ExcuteTask)
  ON_ZT_MSG(ZTM_TASK_CLEAR, &CTradeTaskMgr::ClearWasteVec)
END_ZT_MSGMAP()

CTradeTaskMgr::CTradeTaskMgr() = default;
CTradeTaskMgr::~CTradeTaskMgr() = default;

std::uint64_t CTradeTaskMgr::AddTask(TaskPtr task) {
  const std::uint64_t id = m_nextTaskId++;
  // Set before the task enters the map, because ExcuteTask sorts and logs by this id. The task
  // must not be null.
  task->SetTaskId(id);
  std::lock_guard lock(m_mutex);
  m_mapPending[id] = std::move(task);
  return id;
}

bool CTradeTaskMgr::FinishTask(std::uint64_t taskId) {
  std::lock_guard lock(m_mutex);
  auto it = m_mapPending.find(taskId);
  if (it == m_mapPending.end()) return false;
  m_vecFinished.push_back(std::move(it->second));
  m_mapPending.erase(it);
  return true;
}

void CTradeTaskMgr::Clear() {
  std::unordered_map<std::uint64_t, TaskPtr> pending;
  std::vector<TaskPtr> finished;
  {
    std::lock_guard lock(m_mutex);
    pending.swap(m_mapPending);
    finished.swap(m_vecFinished);
  }
  // Released outside the lock: a task's destructor may reach the queue.
}

std::size_t CTradeTaskMgr::PendingCount() {
  std::lock_guard lock(m_mutex);
  return m_mapPending.size();
}

std::size_t CTradeTaskMgr::FinishedCount() {
  std::lock_guard lock(m_mutex);
  return m_vecFinished.size();
}

bool CTradeTaskMgr::ExcuteTask(int) {
  // The ready tasks are marked running under the lock and run outside it:
  // a task that adds or finishes a task would otherwise deadlock.
  std::vector<TaskPtr> ready;
  {
    std::lock_guard lock(m_mutex);
    for (auto& [taskId, task] : m_mapPending) {
      // A started task stays in the map, so without this test the next ZTM_TASK_EXECUTE would run
      // it again.
      if (task->GetStatus() != RUN_STATUS_READY) continue;
      task->SetStatus(RUN_STATUS_RUNNING);
      // Copying the pointer keeps the task alive through its run, even if it finishes itself and
      // the finished list is released meanwhile.
      ready.push_back(task);
    }
  }
  // In the order they were added.
  std::sort(ready.begin(), ready.end(),
            [](const TaskPtr& a, const TaskPtr& b) { return a->GetTaskId() < b->GetTaskId(); });
  for (const TaskPtr& task : ready) {
    zt_log::CLog::GetInstance().OutputA(PRI_INFO, kLogCategory, "CTradeTaskMgr::ExcuteTask taskId = %llu",
                                        static_cast<unsigned long long>(task->GetTaskId()));
    task->Excute();
  }
  return true;
}

bool CTradeTaskMgr::ClearWasteVec(int) {
  std::vector<TaskPtr> finished;
  {
    std::lock_guard lock(m_mutex);
    // The swap empties the shared list, so logging and release need no lock.
    finished.swap(m_vecFinished);
  }
  for (const TaskPtr& task : finished) {
    zt_log::CLog::GetInstance().OutputA(PRI_INFO, kLogCategory, "CTradeTaskMgr::ClearWasteVec taskId = %llu",
                                        static_cast<unsigned long long>(task->GetTaskId()));
  }
  return true;
}
