// ITradeBusiness: the base of a trade business task, a unit of work of the
// logged-in trade account that sends requests to the trade, configuration
// and quote services and handles their replies on the UI thread.
//
// The base supplies the reply plumbing: the callbacks of Create*CallBack
// run on the network threads and only put the reply into the task's
// DataQueue, set the service's flag and raise 23, 24 or 25; every live task
// receives the id, and only a task whose flag was set hands its replies to
// ReqTradeCallBack, ReqCfgCallBack or ReqQuoteCallBack. The callbacks hold
// the DataQueue weakly, so a reply that comes after the task is gone is
// dropped. A subclass supplies Excute and the three reply handlers, and
// reports its outcome to its observers with NotifyAll.
//
// Threading: the callbacks, any thread; everything else, the UI thread. The
// flags and reply maps have their own mutexes; none is held with another.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ztdatacenter/quote/DataCenter.h"
#include "ztdatacenter/trade/ZtTradeClient.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/InitDataMap.h"
#include "ztwnd/framework/ZtCmdTarget.h"
#include "ztwnd/framework/store/ReqMgr.h"

// What the task runner knows of a task's progress.
enum RunStatus : std::int32_t {
  RUN_STATUS_RUNNING = 2,  // the runner called Excute
  RUN_STATUS_READY = 3,    // made, waiting for the runner
};

// The record a task hands its observers, by value.
struct TradeTaskInfo {
  struct alignas(8) Detail {
    std::int32_t DetailCode = 3;
    std::int64_t DetailValues[3] = {-1, -1, -1};
  };
  std::uint64_t TaskId = ~std::uint64_t{0};  // all ones: no id yet
  std::int32_t TaskCode = 2;
  std::string TaskText;
  Detail TaskDetail;
};

// A type-erased value that copies by cloning what it holds.
class ZTWND_API Any {
 public:
  Any() = default;
  template <class T, class = std::enable_if_t<!std::is_same_v<std::decay_t<T>, Any>>>
  explicit Any(T value) : m_holder(std::make_unique<Holder<T>>(std::move(value))) {}
  Any(const Any& other) : m_holder(other.m_holder ? other.m_holder->Clone() : nullptr) {}
  Any& operator=(const Any& other) {
    if (this != &other) m_holder.reset(other.m_holder ? other.m_holder->Clone() : nullptr);
    return *this;
  }
  Any(Any&&) noexcept = default;
  Any& operator=(Any&&) noexcept = default;
  ~Any() = default;

  bool Empty() const { return m_holder == nullptr; }
  // The held value when it is a T; null otherwise.
  template <class T>
  const T* Get() const {
    auto* held = dynamic_cast<const Holder<T>*>(m_holder.get());
    return held ? &held->value : nullptr;
  }

 private:
  struct HolderBase {
    virtual ~HolderBase() = default;
    virtual HolderBase* Clone() const = 0;
  };
  template <class T>
  struct Holder : HolderBase {
    explicit Holder(T v) : value(std::move(v)) {}
    HolderBase* Clone() const override { return new Holder(value); }
    T value;
  };

  std::unique_ptr<HolderBase> m_holder;
};

// A boolean under its own mutex.
class ZTWND_API CallBackFlag {
 public:
  void Set();
  // The value before the call; the flag is clear afterwards.
  bool TestAndClear();

 private:
  std::mutex m_mutex;
  bool m_bSet = false;
};

class ZTWND_API ITradeBusiness : public CZtCmdTarget {
 public:
  using Observer = std::function<void(TradeTaskInfo, Any)>;
  using QuoteCallback = QuoteReplyCallback;

  // Shared by the task and its reply callbacks (which hold it weakly).
  struct DataQueue {
    // Kept for subclasses; the base does not use them.
    std::shared_ptr<CReqMgr> spReqMgr[3] = {std::make_shared<CReqMgr>(), std::make_shared<CReqMgr>(),
                                            std::make_shared<CReqMgr>()};
    // Replies by request id.
    std::shared_ptr<CInitDataMap> spCfgData = std::make_shared<CInitDataMap>();
    std::shared_ptr<CInitDataMap> spQuoteData = std::make_shared<CInitDataMap>();
    std::shared_ptr<CInitDataMap> spTradeData = std::make_shared<CInitDataMap>();
    // Set by a callback of the service, cleared by the dispatch of its id.
    CallBackFlag tradeFlag;
    CallBackFlag quoteFlag;
    CallBackFlag cfgFlag;
  };

  ITradeBusiness();
  ~ITradeBusiness() override;

  // Runs the task; the runner calls it after setting RUN_STATUS_RUNNING.
  virtual void Excute() = 0;
  // Appends an observer; earlier ones stay.
  virtual void SetObserver(Observer observer);
  // The queued replies of each service; the base does nothing and returns true.
  virtual bool ReqTradeCallBack();
  virtual bool ReqCfgCallBack();
  virtual bool ReqQuoteCallBack();
  // A child task's outcome (through CreateChildBusinessCallBack); nothing here.
  virtual void ChildBusinessCallBack(TradeTaskInfo info, Any any);

  void SetTaskId(std::uint64_t id) { m_info.TaskId = id; }
  std::uint64_t GetTaskId() const { return m_info.TaskId; }
  void SetStatus(RunStatus status) { m_status = status; }
  RunStatus GetStatus() const { return m_status; }
  const TradeTaskInfo& GetTaskInfo() const { return m_info; }

 protected:
  // Calls every observer in order with a copy of `info` and a clone of
  // `any`; one added during the loop is called too; an empty one is skipped.
  void NotifyAll(const TradeTaskInfo& info, Any any);
  // Reply callbacks for CTradeApi and CTradeCfgApi requests.
  TradeReplyCallback CreateTradeCallBack();
  TradeReplyCallback CreateCfgCallBack();
  // A reply callback for CDataCenter requests; it keeps a copy of the message.
  QuoteCallback CreateQuoteCallBack();
  // An observer for a child task that forwards to ChildBusinessCallBack
  // while this task lives.
  Observer CreateChildBusinessCallBack();

  const std::shared_ptr<DataQueue>& GetDataQueue() const { return m_spDataQueue; }

  // Kept for subclasses; the base does not use them.
  std::unordered_map<std::string, std::string> m_mapKeyed;
  std::shared_ptr<CallBackFlag> m_spFlags[3];

 private:
  bool DispatchCallBack(int id);

  RunStatus m_status;
  TradeTaskInfo m_info;
  std::shared_ptr<DataQueue> m_spDataQueue;
  std::vector<Observer> m_vecObservers;

  DECLARE_ZT_MSGMAP()
};
