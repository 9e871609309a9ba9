#include "ztwnd/framework/MsgDipatch.h"

#include <algorithm>

#include "ztbase/log/Log.h"
#include "ztwnd/framework/DispatchWnd.h"

namespace {

constexpr const char* kLogCategory = "ztwnd";

}  // namespace

CMsgDipatch* CMsgDipatch::GetInstance() {
  static CMsgDipatch instance;
  return &instance;
}

CMsgDipatch::CMsgDipatch() {
  // Made first, the log outlives the dispatcher and the targets detaching
  // from it at exit.
  zt_log::CLog::GetInstance();
}

CMsgDipatch::~CMsgDipatch() {
  std::call_once(m_stopOnce, [this] { StopThread(); });
  KillTimer();
  // Without UnInit the window is left to the end of the process: the UI
  // thread's queue is already gone when static objects are destroyed.
  static_cast<void>(m_pDispatchWnd.release());
}

void CMsgDipatch::Init() {
  {
    std::lock_guard lock(m_queueMutex);
    if (m_bStopped || m_bRunning) return;
  }
  m_bRunning = true;
  if (!m_pDispatchWnd) {
    auto wnd = std::make_unique<CDispatchWnd>();
    if (wnd->CreateHidden()) {
      m_hDispatchWnd = wnd->GetSafeHwnd();
      m_pDispatchWnd = std::move(wnd);
    } else {
      zt_log::CLog::GetInstance().OutputA(PRI_ERROR, kLogCategory, "CMsgDipatch::Init no dispatch window");
    }
    StartTimer(kDelayPeriod, 1);
  }
  m_spThread = std::make_shared<std::thread>(&CMsgDipatch::RunInThread, this);
}

void CMsgDipatch::UnInit() {
  std::call_once(m_stopOnce, [this] { StopThread(); });
  KillTimer();
  if (m_pDispatchWnd) {
    m_hDispatchWnd = nullptr;
    // Jobs still queued for the window are freed with it, without running.
    m_pDispatchWnd->DestroyWindow();
    m_pDispatchWnd.reset();
  }
}

void CMsgDipatch::StopThread() {
  {
    std::lock_guard lock(m_queueMutex);
    m_bStopped = true;
  }
  m_notEmpty.notify_all();
  m_notFull.notify_all();
  m_bRunning = false;
  if (m_spThread && m_spThread->joinable()) m_spThread->join();
}

void CMsgDipatch::Dispatch(int id) { Push(id); }

void CMsgDipatch::DispatchDelayMsg(int id) {
  std::lock_guard lock(m_delayMutex);
  m_delayed.insert(id);
}

void CMsgDipatch::OnTimer(UINT, UINT, DWORD, DWORD) {
  std::lock_guard lock(m_delayMutex);
  for (int id : m_delayed) Push(id);
  m_delayed.clear();
}

void CMsgDipatch::Push(int id) {
  std::unique_lock lock(m_queueMutex);
  m_notFull.wait(lock, [this] { return m_bStopped || m_queue.size() < kQueueCapacity; });
  if (m_bStopped || m_queued.contains(id)) return;
  m_queue.push_back(id);
  m_queued.insert(id);
  m_notEmpty.notify_one();
}

std::optional<int> CMsgDipatch::Pop() {
  std::unique_lock lock(m_queueMutex);
  m_notEmpty.wait(lock, [this] { return m_bStopped || !m_queue.empty(); });
  if (m_bStopped) return std::nullopt;
  int id = m_queue.front();
  m_queue.pop_front();
  m_queued.erase(id);
  m_notFull.notify_one();
  return id;
}

void CMsgDipatch::Attach(CZtCmdTarget* target) {
  std::lock_guard lock(m_listMutex);
  m_vecObjs.push_back(SpObj{target, target->GetAliveFlag(), false, {}});
  zt_log::CLog::GetInstance().OutputA(PRI_DEBUG, kLogCategory, "CMsgDipatch::Attach obj = %p",
                                      static_cast<void*>(target));
}

void CMsgDipatch::DisAttach(CZtCmdTarget* target) {
  std::lock_guard lock(m_listMutex);
  auto it = std::find_if(m_vecObjs.begin(), m_vecObjs.end(), [&](const SpObj& o) { return o.target == target; });
  if (it == m_vecObjs.end()) return;
  zt_log::CLog::GetInstance().OutputA(PRI_DEBUG, kLogCategory, "CMsgDipatch::DisAttach obj = %p",
                                      static_cast<void*>(target));
  m_vecObjs.erase(it);
}

void CMsgDipatch::RunInThread() {
  while (m_bRunning) {
    std::optional<int> id = Pop();
    if (!id) return;
    // Attach and DisAttach wait for the pass.
    std::lock_guard lock(m_listMutex);
    for (const SpObj& obj : m_vecObjs) {
      if (!m_bRunning) break;
      if (obj.alive.expired()) continue;  // being destroyed
      ProcessMsg(*id, obj);
    }
  }
}

void CMsgDipatch::ProcessMsg(int id, const SpObj& obj) {
  ZT_PMSG handler = nullptr;
  if (obj.built) {
    auto it = obj.table.find(id);
    if (it == obj.table.end()) return;
    handler = it->second;
  }
  if (m_hDispatchWnd == nullptr) return;
  // An unread map is read on the UI thread, where the target is complete.
  // A job the window cannot take is freed with the failed post.
  zt::win::PostOwned(m_hDispatchWnd, WM_DISPATCH_JOB, 0,
                     std::make_unique<CDispatchJob>(CDispatchJob{obj.alive, obj.target, handler, id}));
}

void CMsgDipatch::RunJob(const CDispatchJob& job) {
  std::shared_ptr<bool> alive = job.alive.lock();
  if (!alive) return;
  ZT_PMSG handler = job.handler != nullptr ? job.handler : LookUp(job.target, job.id);
  if (handler != nullptr) handler(job.target, job.id);
}

ZT_PMSG CMsgDipatch::LookUp(CZtCmdTarget* target, int id) {
  std::lock_guard lock(m_listMutex);
  auto obj = std::find_if(m_vecObjs.begin(), m_vecObjs.end(), [&](const SpObj& o) { return o.target == target; });
  if (obj == m_vecObjs.end()) return nullptr;
  if (!obj->built) BuildTable(*obj);
  auto it = obj->table.find(id);
  return it == obj->table.end() ? nullptr : it->second;
}

void CMsgDipatch::BuildTable(SpObj& obj) {
  obj.built = true;
  // The first entry met for an id wins: derived maps come before their
  // bases, and within a map the earlier entry.
  for (const ZT_MSGMAP* map = obj.target->ZtGetMessageMap(); map != nullptr; map = map->pfnGetBaseMap()) {
    for (const ZT_MSGMAP_ENTRY* e = map->lpEntries; !e->bLast; ++e) obj.table.emplace(e->nMessage, e->pfn);
  }
}
