/*
 * Holds one process-wide set of durations behind a mutex; readers get a whole copy, so a later
 * change never alters values already taken.
 */
#include "ztdatacenter/quote/QuoteTimings.h"

#include <mutex>

namespace {

std::mutex& TimingsLock() {
  static std::mutex lock;
  return lock;
}

TQuoteTimings& Timings() {
  static TQuoteTimings timings;
  return timings;
}

}  // namespace

TQuoteTimings GetQuoteTimings() {
  std::lock_guard<std::mutex> lock(TimingsLock());
  return Timings();
}

void SetQuoteTimings(const TQuoteTimings& timings) {
  std::lock_guard<std::mutex> lock(TimingsLock());
  Timings() = timings;
}
