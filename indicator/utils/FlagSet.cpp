/*
 * Turns a list of arguments into option values and a list of leftovers. String and Bool register
 * options through Define and return pointers into the stored flags, so options must be defined
 * before Parse, which finds each name with Lookup and writes into that same storage. Errors go
 * through Fail to the output stream, and the loop carries on.
 */
#include "indicator/utils/FlagSet.h"

namespace utils {
namespace {

bool ParseBool(const std::string& s, bool& out) {
  for (const char* t : {"1", "t", "T", "TRUE", "true", "True"}) {
    if (s == t) return out = true, true;
  }
  for (const char* f : {"0", "f", "F", "FALSE", "false", "False"}) {
    if (s == f) return out = false, true;
  }
  return false;
}

}  // namespace

FlagSet::FlagSet(std::string name, ErrorHandling, std::ostream& output) : name_(std::move(name)), output_(output) {}

FlagSet::Flag* FlagSet::Define(const std::string& name, const std::string& usage, bool isBool) {
  auto& slot = flags_[name];
  if (!slot) {
    // Each flag has its own allocation, so pointers already handed out stay valid while more
    // options are defined.
    slot = std::make_unique<Flag>();
    slot->name = name;
    slot->usage = usage;
    slot->isBool = isBool;
  }
  return slot.get();
}

std::string* FlagSet::String(const std::string& name, const std::string& def, const std::string& usage) {
  // Checked before Define, which inserts the name: afterwards it would always be found and the
  // default never stored.
  const bool fresh = !flags_.count(name);
  Flag* f = Define(name, usage, false);
  if (fresh) f->text = def;
  return &f->text;
}

bool* FlagSet::Bool(const std::string& name, bool def, const std::string& usage) {
  const bool fresh = !flags_.count(name);
  Flag* f = Define(name, usage, true);
  if (fresh) f->value = def;
  return &f->value;
}

FlagSet::Flag* FlagSet::Lookup(const std::string& name) {
  auto it = flags_.find(name);
  return it == flags_.end() ? nullptr : it->second.get();
}

void FlagSet::Fail(const std::string& message) { output_ << message << '\n'; }

void FlagSet::Parse(const std::vector<std::string>& args) {
  size_t i = 0;
  while (i < args.size()) {
    const std::string& s = args[i];
    // An empty argument, a lone "-" or a plain word ends the options and stays among the
    // leftovers.
    if (s.size() < 2 || s[0] != '-') break;
    size_t dashes = 1;
    if (s[1] == '-') {
      dashes = 2;
      if (s.size() == 2) {
        ++i;
        break;
      }
    }
    std::string name = s.substr(dashes);
    if (name.empty() || name[0] == '-' || name[0] == '=') {
      Fail("bad flag syntax: " + s);
      ++i;
      continue;
    }
    ++i;
    bool hasValue = false;
    std::string value;
    // Only the first "=" splits, so "-a=b=c" gives the name "a" and the value "b=c".
    if (const size_t eq = name.find('=', 1); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
      hasValue = true;
    }
    Flag* flag = Lookup(name);
    if (!flag) {
      Fail("flag provided but not defined: -" + name);
      continue;
    }
    if (flag->isBool) {
      if (!hasValue) {
        flag->value = true;
      } else if (!ParseBool(value, flag->value)) {
        Fail("invalid boolean value \"" + value + "\" for -" + name);
      }
      continue;
    }
    // The next argument is taken even if it starts with a dash: "-out -v" stores "-v".
    if (!hasValue && i < args.size()) {
      value = args[i++];
      hasValue = true;
    }
    if (!hasValue) {
      Fail("flag needs an argument: -" + name);
      continue;
    }
    flag->text = value;
  }
  rest_.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
}

}  // namespace utils
