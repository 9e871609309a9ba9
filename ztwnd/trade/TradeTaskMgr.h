// CTradeTaskMgr: the trade task queue CTrader owns. Tasks (ITradeBusiness)
// join it with AddTask; ZTM_TASK_EXECUTE runs every ready one once, and
// ZTM_TASK_CLEAR releases those FinishTask moved to the finished list.
//
// Threading: the handlers run on the UI thread; AddTask, FinishTask, Clear
// and ResetTaskId may be called from any thread. The queue's mutex guards
// both lists and is never held while a task runs, so a task may add or
// finish tasks from its Excute.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/ZtCmdTarget.h"
#include "ztwnd/trade/TradeBusiness.h"

class ZTWND_API CTradeTaskMgr : public CZtCmdTarget {
 public:
  using TaskPtr = std::shared_ptr<ITradeBusiness>;

  CTradeTaskMgr();
  ~CTradeTaskMgr() override;

  // Gives the task the next task id and puts it into the pending map; the id.
  std::uint64_t AddTask(TaskPtr task);
  // Moves a pending task to the finished list; false when it is not pending.
  bool FinishTask(std::uint64_t taskId);
  // Forgets every pending and finished task.
  void Clear();
  // The next task gets id 0.
  void ResetTaskId() { m_nextTaskId = 0; }

  std::size_t PendingCount();
  std::size_t FinishedCount();

  // ZTM_TASK_EXECUTE: runs each pending task in status RUN_STATUS_READY
  // (it is set to RUN_STATUS_RUNNING first); others are left alone.
  bool ExcuteTask(int id);
  // ZTM_TASK_CLEAR: releases the finished tasks.
  bool ClearWasteVec(int id);

 private:
  std::unordered_map<std::uint64_t, TaskPtr> m_mapPending;
  std::vector<TaskPtr> m_vecFinished;
  std::mutex m_mutex;
  std::atomic<std::uint64_t> m_nextTaskId{0};

  DECLARE_ZT_MSGMAP()
};
