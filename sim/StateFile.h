// The simulator's state file: what the trade-configuration server and the
// trade server keep for their users (settings, warnings, watch lists,
// brackets; funds, positions, orders and history), so that a simulator
// started again still has it, as a real server would. Read once at start;
// written after each change, atomically (a temporary file beside it, flushed
// to the disk, then renamed over it), so that a crash leaves the old file or
// the new one, never a part of one. A file that cannot be read is never
// replaced: the simulator refuses to start on it. One thread at a time (the
// loop thread once the simulator runs).
#pragma once

#include <string>

namespace ztsim {

namespace trade {
class TradeAccounts;
}
namespace tradecfg {
class ConfigService;
}

class StateFile {
 public:
  explicit StateFile(std::string path) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }
  // Takes the file's state into the two: true after that, or when there is
  // no file yet; false with the reason when it cannot be read or is
  // damaged (nothing is written then, the file stays as it is).
  bool Load(tradecfg::ConfigService& config, trade::TradeAccounts& accounts, std::string& error);
  // Writes the state when it differs from what the file holds. A failed
  // write is logged (once for each new reason) and made again at the next
  // change.
  void Save(const tradecfg::ConfigService& config, const trade::TradeAccounts& accounts);

 private:
  bool Write(const std::string& text, std::string& error) const;

  std::string path_;
  std::string written_;  // what the file holds
  std::string failure_;  // the reason of the last failed write
};

}  // namespace ztsim
