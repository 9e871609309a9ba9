/*
 * Checks that errors logged by the protobuf runtime stay off stderr and reach a caller's sink
 * while one is set, using a parse that fails on a missing required field as the trigger.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "protocol/LogHook.h"
#include "protocol/service.pb.h"

namespace {

bool ParseIncompleteRequest() {
  // 0x08 is the tag of field 1 as a varint and 0x01 its value, so Service becomes ServiceDyna and
  // the required field 2 stays unset.
  ztproto::Request request;
  return request.ParseFromString(std::string("\x08\x01", 2));  // Sub is missing
}

TEST(LogHook, FailedParsePrintsNothingByDefault) {
  testing::internal::CaptureStderr();
  EXPECT_FALSE(ParseIncompleteRequest());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(LogHook, SinkReceivesTheRuntimesLinesUntilReset) {
  struct Line {
    ztproto::LogLevel level;
    std::string message;
  };
  std::mutex mutex;
  std::vector<Line> lines;
  ztproto::SetLogSink([&](ztproto::LogLevel level, const char* file, int line, const std::string& message) {
    EXPECT_NE(file, nullptr);
    EXPECT_GT(line, 0);
    std::lock_guard<std::mutex> lock(mutex);
    lines.push_back({level, message});
  });

  testing::internal::CaptureStderr();
  EXPECT_FALSE(ParseIncompleteRequest());
  // The sink captures locals by reference, so it has to go before they do. The next parse then
  // shows that a removed sink gets no more lines.
  ztproto::SetLogSink(nullptr);
  EXPECT_FALSE(ParseIncompleteRequest());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, ztproto::LogLevel::Error);
  EXPECT_NE(lines[0].message.find("ztproto.Request"), std::string::npos) << lines[0].message;
  EXPECT_NE(lines[0].message.find("missing required fields"), std::string::npos) << lines[0].message;
}

}  // namespace
