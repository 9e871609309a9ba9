#include "indicator/indicate/Indicator.h"

#include <malloc.h>

#include "indicator/cfg/IndiCfg.h"
#include "indicator/indicate/Handlers.h"
#include "indicator/indicate/IndicateLog.h"
#include "indicator/utils/Log.h"

namespace indicate {
namespace {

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
  // Replies run to megabytes: keep freed memory for the next request rather
  // than handing it back and faulting it in again every time.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  const std::string host = cfg::ListenHost(config.Net);
  if (auto err = net.Init(config.Net.Port, host)) {
    utils::LogError("NET Init error, %s", err->c_str());
    return err;
  }
  netOpen_ = true;
  for (int i = 0; i < kZmqTasks; ++i) {
    waitGroup.Add();
    tasks_.emplace_back([this] { process(); });
  }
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

void Indicator::process() {
  utils::LogInfo("run Indicator process...\n");
  net::NetData item;
  ReplyPacker packer;
  std::string reply;
  while (net.GetRecvChan().Pop(item, closeChan)) {
    if (utils::LogEnabled(utils::LogLevel::Debug)) {
      utils::LogDebug("Recv req from addr : %s\n", utils::FormatBytes(item.Addr).c_str());
    }
    // A buffer an earlier reply was sent from, kept until a reply needs it.
    if (reply.capacity() == 0) reply = net.ReplyBuffers().Take();
    if (!packer.Serve(item.Data, reply)) continue;
    if (!net.GetSendChan().Push(net::NetData{std::move(item.Addr), std::move(reply)}, closeChan)) break;
    reply = std::string();
  }
  utils::LogInfo("Indicator proces exit...");
  waitGroup.Done();
}

void Indicator::processtcp() {
  utils::LogInfo("run Indicator processtcp...\n");
  netsdk::NetData item;
  ReplyPacker packer;
  while (tcpnet.GetRecvChan().Pop(item, closeChan)) {
    if (utils::LogEnabled(utils::LogLevel::Debug)) {
      if (item.Addr.empty()) {
        utils::LogDebug("Recv req from flag=%d\n", item.NetFlag);
      } else {
        utils::LogDebug("Recv req from addr : %s,flag=%d\n", JoinAddrs(item.Addr).c_str(), item.NetFlag);
      }
    }
    if (item.NetFlag != netsdk::kNetData) continue;
    std::string reply;
    if (!packer.Serve(item.Data, reply)) continue;
    if (!tcpnet.GetSendChan().Push(netsdk::NetData{std::move(item.Addr), netsdk::kNetData, std::move(reply)},
                                   closeChan)) {
      break;
    }
  }
  utils::LogInfo("Indicator procestcp exit...");
  waitGroup.Done();
}

}  // namespace indicate
