/*
 * Defines unknown options on the fly before parsing, and keeps one copy of the process arguments
 * for all callers. LaxParse guesses a kind for each unknown name, then hands the whole list to the
 * inner set. The argument globals share one mutex and are filled from the system on first use
 * unless the entry point has set them.
 */
#include "indicator/utils/LaxFlagSet.h"

#include <fstream>
#include <iterator>
#include <mutex>

namespace utils {
namespace {

std::mutex g_argsMutex;
bool g_argsSet = false;
std::string g_program;
std::vector<std::string> g_args;

// The caller holds g_argsMutex. Each argument ends with a zero byte, so "a\0b\0" gives two parts.
void ReadSystemArgs() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i] == '\0') {
      parts.push_back(all.substr(start, i - start));
      start = i + 1;
    }
  }
  if (!parts.empty()) {
    g_program = parts.front();
    g_args.assign(parts.begin() + 1, parts.end());
  }
  g_argsSet = true;
}

}  // namespace

LaxFlagSet::LaxFlagSet(const std::string& name) : set_(name, FlagSet::ErrorHandling::ContinueOnError, null_) {}

void LaxFlagSet::LaxParse(const std::vector<std::string>& args) {
  // Picks up options defined through Set() since construction, so that they keep their kind.
  for (const auto& [name, flag] : set_.Flags()) byName_[name] = flag.get();
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.empty() || arg[0] != '-') continue;
    const size_t first = arg.find_first_not_of('-');
    const std::string name = first == std::string::npos ? std::string() : arg.substr(first);
    // "-" and "--" name nothing; the parser stops at them anyway.
    if (name.empty() || name.find('=') != std::string::npos || byName_.count(name)) continue;
    // With "-a 5 -b", "a" becomes a text option and "b" a switch.
    const bool hasValue = i + 1 < args.size() && (args[i + 1].empty() || args[i + 1][0] != '-');
    if (hasValue) {
      set_.String(name, "default", "auto String insert");
    } else {
      set_.Bool(name, false, "auto Bool insert");
    }
    byName_[name] = set_.Lookup(name);
  }
  set_.Parse(args);
}

LaxFlagDefault::LaxFlagDefault() : LaxFlagSet(ProgramPath()) {}

void LaxFlagDefault::LaxParseDefault() { LaxParse(ProcessArgs()); }

void SetProcessArgs(int argc, char** argv) {
  std::lock_guard lock(g_argsMutex);
  g_program = argc > 0 ? argv[0] : "";
  g_args.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
  g_argsSet = true;
}

void SetProcessArgs(std::vector<std::string> args) {
  std::lock_guard lock(g_argsMutex);
  // Read first so that the program path is still filled in when only the arguments are replaced.
  if (!g_argsSet) ReadSystemArgs();
  g_args = std::move(args);
}

std::vector<std::string> ProcessArgs() {
  std::lock_guard lock(g_argsMutex);
  if (!g_argsSet) ReadSystemArgs();
  return g_args;
}

std::string ProgramPath() {
  std::lock_guard lock(g_argsMutex);
  if (!g_argsSet) ReadSystemArgs();
  return g_program;
}

}  // namespace utils
