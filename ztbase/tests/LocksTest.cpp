/*
 * Checks that CZTSectionGuard enters a section that may already be held and leaves it exactly
 * once, also during stack unwinding.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "ztbase/lock/ZtLocks.h"

namespace {

bool TryFromOtherThread(CZTCriticalSectionBase& section) {
  // A separate thread is needed because the owner may re-enter its section, so TryEnter on the
  // test's own thread would prove nothing. The helper leaves again on the thread that entered.
  return std::async(std::launch::async,
                    [&] {
                      bool entered = section.TryEnter();
                      if (entered) section.Leave();
                      return entered;
                    })
      .get();
}

TEST(SectionGuardTest, ReentersAHeldSectionAndLeavesOnlyOnce) {
  CZTCriticalSectionBase section;
  section.Enter();
  {
    CZTSectionGuard guard(&section);  // the same thread enters again
    EXPECT_FALSE(TryFromOtherThread(section));
  }
  // The guard left once; this thread still holds the section.
  EXPECT_FALSE(TryFromOtherThread(section));
  section.Leave();
  EXPECT_TRUE(TryFromOtherThread(section));
}

TEST(SectionGuardTest, LeavesWhenAnExceptionEndsTheBlock) {
  CZTCriticalSectionBase section;
  try {
    CZTSectionGuard guard(&section);
    throw 1;
  } catch (int) {
  }
  EXPECT_TRUE(TryFromOtherThread(section));
}

}  // namespace
