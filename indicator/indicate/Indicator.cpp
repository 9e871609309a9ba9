#include "indicator/indicate/Indicator.h"

#include <malloc.h>

#include <algorithm>
#include <climits>

#include "indicator/cfg/IndiCfg.h"
#include "indicator/indicate/Handlers.h"
#include "indicator/indicate/IndicateLog.h"
#include "indicator/utils/BufferPool.h"
#include "indicator/utils/Log.h"

namespace indicate {
namespace {

// Free memory a heap keeps at its top; beyond it the rest is handed back.
constexpr int kTrimThreshold = 8 << 20;

void FormulaLog(LogLevel level, const char* line, void*) {
  utils::LogText(level == LogLevel::Debug  ? utils::LogLevel::Debug
                 : level == LogLevel::Info ? utils::LogLevel::Info
                                           : utils::LogLevel::Error,
                 line);
}

std::string JoinAddrs(const std::vector<std::string>& addrs) {
  std::string out;
  for (const auto& a : addrs) {
    if (!out.empty()) out += ';';
    out += a;
  }
  return out;
}

}  // namespace

Indicator::~Indicator() {
  if (started_) Uninit();
}

std::optional<std::string> Indicator::Init() {
  utils::LogInfo("Indicator Init");
  started_ = true;
  cfg::IndiCfg config;
  if (auto err = cfg::LoadConfig(config)) {
    utils::LogError("Indicator LoadConfig error, %s", err->c_str());
    return err;
  }
  SetLogSink(&FormulaLog, nullptr,
             utils::LogEnabled(utils::LogLevel::Debug)  ? LogLevel::Debug
             : utils::LogEnabled(utils::LogLevel::Info) ? LogLevel::Info
                                                        : LogLevel::Error);
  // Replies run to megabytes: keep the freed memory of an ordinary request
  // for the next one rather than handing it back and faulting it in again
  // every time. More than the trim threshold free at the top of a task's
  // heap goes back at once (a burst of large replies would otherwise keep
  // its peak for good); an idle task hands back the rest (Next).
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
  const cfg::LimitsCfg& limits = config.Limits;
  limits_.requests.SetLimit(limits.QueueBytes / 4);
  limits_.replies.SetLimit(limits.QueueBytes / 4);
  limits_.sending.SetLimit(limits.QueueBytes / 2);
  limits_.perPeer = limits.QueueBytes / 16;
  maxReplyBytes_ = limits.ReplyBytes;
  utils::LogInfo("limits: %llu bytes queued, replies up to %llu bytes, %llu TCP clients, %llu ms for a TCP frame",
                 static_cast<unsigned long long>(limits.QueueBytes), static_cast<unsigned long long>(limits.ReplyBytes),
                 static_cast<unsigned long long>(limits.TcpClients),
                 static_cast<unsigned long long>(limits.TcpFrameTimeoutMs));
  const std::string host = cfg::ListenHost(config.Net);
  net.UseLimits(&limits_);
  if (auto err = net.Init(config.Net.Port, host)) {
    utils::LogError("NET Init error, %s", err->c_str());
    return err;
  }
  netOpen_ = true;
  for (int i = 0; i < kZmqTasks; ++i) {
    waitGroup.Add();
    tasks_.emplace_back([this] { process(); });
  }
  const auto frameTimeout = std::min<uint64_t>(limits.TcpFrameTimeoutMs, INT32_MAX);
  tcpnet.UseLimits(&limits_, static_cast<size_t>(limits.TcpClients),
                   std::chrono::milliseconds(static_cast<int64_t>(frameTimeout)));
  if (auto err = tcpnet.Init(config.Net.Tcpport, host)) {
    utils::LogError("Tcp NET Init error, %s", err->c_str());
  } else {
    tcpOpen_ = true;
    waitGroup.Add();
    tasks_.emplace_back([this] { processtcp(); });
  }
  return std::nullopt;
}

void Indicator::Uninit() {
  if (stopped_) return;
  stopped_ = true;
  utils::LogInfo("Indicator Uninit!");
  closeChan.Close();
  if (netOpen_) net.UnInit();
  if (tcpOpen_) tcpnet.UnInit();
  waitGroup.Wait();
  for (auto& t : tasks_) t.join();
  tasks_.clear();
  utils::LogInfo("Indicator Uninit Done!");
}

// A task keeps what ordinary replies need from one request to the next, as
// the reply buffers do; what a larger one needed goes back once it is idle.
constexpr size_t kTrimWorthy = utils::BufferPool::kMaxKeptBytes;

struct Indicator::Task {
  explicit Task(size_t maxReplyBytes) : packer(maxReplyBytes) {}
  ReplyPacker packer;  // keeps the messages of the largest request it served
  bool heavy = false;  // since the last idle moment
};

bool Indicator::Serve(Task& task, const std::string& data, std::string& reply) {
  utils::ByteBudget::Hold hold(limits_.requests, data.size());
  if (!task.packer.Serve(data, reply)) return false;
  if (reply.size() >= kTrimWorthy) task.heavy = true;
  return true;
}

template <class Wait>
bool Indicator::Next(Task& task, Wait wait) {
  while (!wait(kIdleTrim)) {
    if (closeChan.IsClosed()) return false;
    if (task.heavy) {
      task.packer.FreeMemory();
      task.heavy = false;
      trimPending_ = true;
    }
    if (trimPending_.exchange(false)) {
      malloc_trim(0);
      utils::LogInfo("idle: freed memory handed back to the system");
    }
  }
  return true;
}

void Indicator::process() {
  utils::LogInfo("run Indicator process...\n");
  net::NetData item;
  Task task(maxReplyBytes_);
  // While it computes, the task looks now and then whether a request came
  // that nobody watches for.
  auto lookForRequests = [](void* net) { static_cast<net::ZmqNet*>(net)->HandOffIfWaiting(); };
  task.packer.OnStep(lookForRequests, &net);
  std::string reply;
  // The task receives its request from the socket itself and sends the
  // reply itself: no other thread is woken on the way.
  while (Next(task, [&](std::chrono::milliseconds timeout) { return net.Take(item, closeChan, timeout); })) {
    if (utils::LogEnabled(utils::LogLevel::Debug)) {
      utils::LogDebug("Recv req from addr : %s\n", utils::FormatBytes(item.Addr).c_str());
    }
    // Its reply would be refused: the peer does not read what it was sent.
    if (net.Refuses(item.Addr)) {
      limits_.requests.Release(item.Data.size());
      utils::LogInfo("request of addr %s dropped: its replies are not being read",
                     utils::FormatBytes(item.Addr).c_str());
      continue;
    }
    // A buffer an earlier reply was sent from, kept until a reply needs it.
    // It still holds that reply's bytes: an empty string is one no reply has
    // written yet (its capacity is never 0: short strings live inside it).
    if (reply.empty()) reply = net.ReplyBuffers().Take();
    if (!Serve(task, item.Data, reply)) continue;
    net.Send(net::NetData{std::move(item.Addr), std::move(reply)});
    reply = std::string();
  }
  utils::LogInfo("Indicator proces exit...");
  waitGroup.Done();
}

void Indicator::processtcp() {
  utils::LogInfo("run Indicator processtcp...\n");
  netsdk::NetData item;
  Task task(maxReplyBytes_);
  auto& recv = tcpnet.GetRecvChan();
  while (Next(task, [&](std::chrono::milliseconds timeout) { return recv.PopFor(item, closeChan, timeout); })) {
    if (utils::LogEnabled(utils::LogLevel::Debug)) {
      if (item.Addr.empty()) {
        utils::LogDebug("Recv req from flag=%d\n", item.NetFlag);
      } else {
        utils::LogDebug("Recv req from addr : %s,flag=%d\n", JoinAddrs(item.Addr).c_str(), item.NetFlag);
      }
    }
    if (item.NetFlag != netsdk::kNetData) continue;
    std::string reply;
    if (!Serve(task, item.Data, reply)) continue;
    if (!limits_.replies.Acquire(reply.size(), closeChan)) break;
    if (!tcpnet.GetSendChan().Push(netsdk::NetData{std::move(item.Addr), netsdk::kNetData, std::move(reply)},
                                   closeChan)) {
      break;
    }
  }
  utils::LogInfo("Indicator procestcp exit...");
  waitGroup.Done();
}

}  // namespace indicate
