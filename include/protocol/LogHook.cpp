#include "protocol/LogHook.h"

#include <google/protobuf/stubs/logging.h>

#include <cstdio>
#include <memory>
#include <mutex>

namespace ztproto {
namespace {

struct SinkSlot {
  std::mutex mutex;
  std::shared_ptr<const LogSink> sink;
};

// Function-local, so that a line logged while another library loads finds it.
SinkSlot& Slot() {
  static SinkSlot slot;
  return slot;
}

LogLevel ToLevel(google::protobuf::LogLevel level) {
  switch (level) {
    case google::protobuf::LOGLEVEL_INFO: return LogLevel::Info;
    case google::protobuf::LOGLEVEL_WARNING: return LogLevel::Warning;
    case google::protobuf::LOGLEVEL_ERROR: return LogLevel::Error;
    case google::protobuf::LOGLEVEL_FATAL: return LogLevel::Fatal;
  }
  return LogLevel::Error;
}

void Dispatch(google::protobuf::LogLevel level, const char* file, int line, const std::string& message) {
  std::shared_ptr<const LogSink> sink;
  {
    std::lock_guard<std::mutex> lock(Slot().mutex);
    sink = Slot().sink;
  }
  if (sink) {
    (*sink)(ToLevel(level), file, line, message);
  } else if (level == google::protobuf::LOGLEVEL_FATAL) {
    // The runtime aborts right after this line: say why.
    std::fprintf(stderr, "[libprotobuf FATAL %s:%d] %s\n", file, line, message.c_str());
  }
}

// Installed when the library loads, before any message is parsed.
const bool kInstalled = [] {
  google::protobuf::SetLogHandler(&Dispatch);
  return true;
}();

}  // namespace

void SetLogSink(LogSink sink) {
  auto next = sink ? std::make_shared<const LogSink>(std::move(sink)) : nullptr;
  std::lock_guard<std::mutex> lock(Slot().mutex);
  Slot().sink = std::move(next);
}

}  // namespace ztproto
