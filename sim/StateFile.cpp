/*
 * Composes the states of the two services into one versioned JSON text and splits such a text up
 * again on loading. Compose is the common measure: Load keeps its result in written_ and Save
 * compares a new one with it, so an unchanged state costs no disk access. Write does the file work
 * for Save and leaves written_ and failure_ alone, which Save updates from its result.
 */
#include "sim/StateFile.h"

#include <fcntl.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "sim/Log.h"
#include "sim/trade/TradeAccounts.h"
#include "sim/tradecfg/ConfigService.h"

namespace ztsim {

namespace {

constexpr int kVersion = 1;

// Reads errno, so it has to run before any close or unlink that could change it.
std::string Reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The folders above the file, made private to the user where they are new.
bool MakeFolders(const std::string& path, std::string& error) {
  // The search starts at 1 so that a leading slash yields no empty folder name: "/a/b/s.json"
  // makes "/a", then "/a/b". What follows the last slash is the file and is never made here.
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
    const std::string folder = path.substr(0, at);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      error = Reason(("cannot make " + folder).c_str());
      return false;
    }
  }
  return true;
}

std::string Compose(const tradecfg::ConfigService& config, const trade::TradeAccounts& accounts) {
  const std::string configJson = config.StateJson();
  const std::string tradeJson = accounts.StateJson();
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> w(text);
  w.StartObject();
  w.Key("version");
  w.Int(kVersion);
  w.Key("config");
  // RawValue copies the text in without checking it, so each StateJson must give exactly one
  // complete JSON object or the file will not parse at the next start.
  w.RawValue(configJson.data(), configJson.size(), rapidjson::kObjectType);
  w.Key("trade");
  w.RawValue(tradeJson.data(), tradeJson.size(), rapidjson::kObjectType);
  w.EndObject();
  return std::string(text.GetString(), text.GetSize()) + "\n";
}

std::string TextOf(const rapidjson::Value& value) {
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> w(text);
  value.Accept(w);
  return std::string(text.GetString(), text.GetSize());
}

}  // namespace

bool StateFile::Load(tradecfg::ConfigService& config, trade::TradeAccounts& accounts, std::string& error) {
  struct stat st {};
  // Only a missing file counts as a first start. After any other stat failure st is still zeroed,
  // so the S_ISREG test below turns the load down. written_ stays empty on a first start, which
  // makes the first Save write.
  if (::stat(path_.c_str(), &st) != 0 && errno == ENOENT) {
    Log(LogLevel::kInfo, "state: %s does not exist yet; a new one is written", path_.c_str());
    return true;
  }
  std::ifstream in(path_, std::ios::binary);
  if (!in || !S_ISREG(st.st_mode)) {
    error = "cannot read the state file " + path_ + "; it is kept as it is";
    return false;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string text = bytes.str();
  rapidjson::Document doc;
  doc.Parse(text.c_str(), text.size());
  std::string why;
  if (doc.HasParseError() || !doc.IsObject()) {
    why = "it is no JSON object";
  } else if (!doc.HasMember("version") || !doc["version"].IsInt() || doc["version"].GetInt() != kVersion) {
    why = "it is not of version " + std::to_string(kVersion);
  } else if (!doc.HasMember("config") || !doc.HasMember("trade")) {
    // Both LoadState calls must fill `why` when they fail, because an empty `why` is what counts
    // as success below. The configuration is loaded first and keeps what it took even when the
    // trade part then fails.
    why = "it lacks \"config\" or \"trade\"";
  } else if (!config.LoadState(TextOf(doc["config"]), why) || !accounts.LoadState(TextOf(doc["trade"]), why)) {
    // `why` holds the part's reason.
  }
  if (!why.empty()) {
    error = "the state file " + path_ + " is damaged (" + why +
            "); it is kept as it is: move it away, or start with --state-file none";
    return false;
  }
  // Composed anew instead of keeping the text read, so a file that differs only in spacing or key
  // order is not rewritten until the state really changes.
  written_ = Compose(config, accounts);
  Log(LogLevel::kInfo, "state: read from %s", path_.c_str());
  return true;
}

void StateFile::Save(const tradecfg::ConfigService& config, const trade::TradeAccounts& accounts) {
  const std::string text = Compose(config, accounts);
  if (text == written_) return;
  std::string error;
  if (!Write(text, error)) {
    // written_ stays as it was, so the next Save tries again even with the same state. A success
    // clears failure_, after which the same reason is logged anew.
    if (error != failure_) Log(LogLevel::kWarning, "state: cannot write %s: %s", path_.c_str(), error.c_str());
    failure_ = error;
    return;
  }
  written_ = text;
  failure_.clear();
}

bool StateFile::Write(const std::string& text, std::string& error) const {
  if (!MakeFolders(path_, error)) return false;
  const std::string temp = path_ + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error = Reason(("cannot open " + temp).c_str());
    return false;
  }
  bool ok = true;
  // write may take fewer bytes than asked, so `put` moves on by what was taken; an interrupted
  // call is repeated from the same place. A result of 0 counts as failure, or the loop could spin.
  for (size_t put = 0; ok && put < text.size();) {
    const ssize_t n = ::write(fd, text.data() + put, text.size() - put);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) put += static_cast<size_t>(n);
  }
  // The bytes must be on the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  if (!ok || ::fsync(fd) != 0) {
    error = Reason(("cannot write " + temp).c_str());
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  ::close(fd);
  if (::rename(temp.c_str(), path_.c_str()) != 0) {
    error = Reason(("cannot rename " + temp).c_str());
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself reaches the disk with its folder.
  const size_t slash = path_.rfind('/');
  // "s.json" gives ".", and "/s.json" gives "/" because the slash is kept.
  const std::string folder = slash == std::string::npos ? "." : path_.substr(0, slash + 1);
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace ztsim
