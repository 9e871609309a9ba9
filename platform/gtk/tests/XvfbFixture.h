// The fixture of the tests that run programs under an Xvfb of their own:
// skipped only where Xvfb is not installed; a server that fails to come up
// fails the test. Test code; one thread.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <string>

#include "platform/gtk/tests/XServer.h"

namespace xharness {

class XvfbFixture : public ::testing::Test {
 protected:
  // A fixture whose windows need more room asks for a larger screen.
  explicit XvfbFixture(int width = 1024, int height = 768) : width_(width), height_(height) {}

  void SetUp() override {
    const std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
    server_ = std::make_unique<XServer>(xvfb, width_, height_);
    ASSERT_TRUE(server_->Ok()) << server_->Why();
    signal(SIGPIPE, SIG_IGN);  // a program that died fails the test, not the process
  }

  XServer& Server() { return *server_; }

 private:
  int width_;
  int height_;
  std::unique_ptr<XServer> server_;
};

}  // namespace xharness
