// A tolerant option set: before parsing it defines every option the argument
// list uses that it does not know yet, so that an unknown option never stops
// a parse and each of the service's parsers accepts the other's options.
// Nothing is printed. One thread at a time.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "indicator/utils/FlagSet.h"
#include "indicator/utils/NullWriter.h"

namespace utils {

class LaxFlagSet {
 public:
  explicit LaxFlagSet(const std::string& name);

  FlagSet& Set() { return set_; }
  // Defines the options of `args` it does not know (a name followed by a
  // value becomes a text option, else a switch), then parses `args`.
  void LaxParse(const std::vector<std::string>& args);

 private:
  NullWriter null_;
  FlagSet set_;
  std::map<std::string, FlagSet::Flag*> byName_;
};

// A LaxFlagSet over the process arguments after the program name.
class LaxFlagDefault : public LaxFlagSet {
 public:
  LaxFlagDefault();
  void LaxParseDefault();
};

// The process arguments after the program name. Set once by the entry point
// (tests may set their own); until then they are read from the system.
void SetProcessArgs(int argc, char** argv);
void SetProcessArgs(std::vector<std::string> args);
std::vector<std::string> ProcessArgs();
// The program path, the first process argument.
std::string ProgramPath();

}  // namespace utils
