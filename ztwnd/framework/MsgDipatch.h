// CMsgDipatch: the process-wide dispatcher. It carries dispatcher ids
// (DispatchIds.h) from any thread to the targets (CZtCmdTarget) whose maps
// list them, and runs their handlers on the UI thread.
//
// Dispatch queues an id at once; DispatchDelayMsg marks it for the next
// tick of a 1000 ms timer. An id already waiting in the queue absorbs
// further raises of it. A worker thread takes the ids in order and, for
// each target in attach order, posts a job to the hidden dispatch window;
// the UI thread runs the jobs in the order posted. A target gone before its
// job runs is not called.
//
// Threads: Dispatch, DispatchDelayMsg, GetInstance, any thread; Init,
// UnInit, Attach and DisAttach, the UI thread (targets are made and
// destroyed there). Locks, in this order only: the delayed-set mutex, then
// the queue mutex; the target-list mutex is never held with either, nor
// while a handler runs.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <unordered_set>
#include <vector>

#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/TimerEx.h"
#include "ztwnd/framework/ZtCmdTarget.h"

class CDispatchWnd;
struct CDispatchJob;

class ZTWND_API CMsgDipatch : public CTimerEx {
 public:
  // Ids waiting at most; a raiser waits while the queue is full.
  static constexpr size_t kQueueCapacity = 50000;
  // The period of the delayed ids, in ms.
  static constexpr UINT kDelayPeriod = 1000;

  // The one dispatcher, made at the first call; destroyed at process exit.
  static CMsgDipatch* GetInstance();
  ~CMsgDipatch() override;

  // Creates the dispatch window, starts the timer and the worker. Ids raised
  // before are delivered then. Nothing when running or stopped.
  void Init();
  // Stops the worker, the timer and the dispatch window, once for the life
  // of the process: later ids are dropped, jobs not yet run are freed.
  void UnInit();

  void Dispatch(int id);
  void DispatchDelayMsg(int id);

  void Attach(CZtCmdTarget* target);
  void DisAttach(CZtCmdTarget* target);

 private:
  // One attached target. The id table is read from the target's map on the
  // UI thread, at its first delivery; until then `built` is false.
  struct SpObj {
    CZtCmdTarget* target = nullptr;
    std::weak_ptr<bool> alive;
    bool built = false;
    std::map<int, ZT_PMSG> table;
  };

  friend class CDispatchWnd;

  CMsgDipatch();

  void RunInThread();
  void StopThread();
  void ProcessMsg(int id, const SpObj& obj);
  void OnTimer(UINT timerId, UINT msg, DWORD dw1, DWORD dw2) override;
  void Push(int id);
  std::optional<int> Pop();
  // On the UI thread: runs a job posted by the worker.
  void RunJob(const CDispatchJob& job);
  // The handler of the id in the target's table, built first if need be.
  ZT_PMSG LookUp(CZtCmdTarget* target, int id);
  static void BuildTable(SpObj& obj);

  // The target list, in attach order.
  std::mutex m_listMutex;
  std::vector<SpObj> m_vecObjs;

  // The id queue: FIFO, each id at most once.
  std::mutex m_queueMutex;
  std::condition_variable m_notEmpty;
  std::condition_variable m_notFull;
  std::deque<int> m_queue;
  std::unordered_set<int> m_queued;
  bool m_bStopped = false;

  std::mutex m_delayMutex;
  std::set<int> m_delayed;

  std::shared_ptr<std::thread> m_spThread;
  std::atomic<bool> m_bRunning{false};
  std::once_flag m_stopOnce;

  // Made by Init on the UI thread; the worker posts to its handle.
  std::unique_ptr<CDispatchWnd> m_pDispatchWnd;
  HWND m_hDispatchWnd = nullptr;
};
