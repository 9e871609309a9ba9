// The option parser of the service's command line. An option is written with
// one or two leading dashes, optionally followed by "=" and its value; a text
// option otherwise takes the next argument as its value, a switch takes a
// value only in the "=" form. "--" and the first argument that is not an
// option end the options. With ContinueOnError every error (an undefined
// option, a bad switch value, a malformed option) is written to the set's
// output and parsing goes on with the next argument.
// One thread at a time; values stay valid for the set's lifetime.
#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace utils {

class FlagSet {
 public:
  enum class ErrorHandling { ContinueOnError };

  struct Flag {
    std::string name, usage;
    bool isBool = false;
    std::string text;    // the value of a text option
    bool value = false;  // the value of a switch
  };

  FlagSet(std::string name, ErrorHandling errors, std::ostream& output);
  FlagSet(const FlagSet&) = delete;
  FlagSet& operator=(const FlagSet&) = delete;

  // Define an option and return where its value is kept. Defining a name
  // again returns the existing option unchanged.
  std::string* String(const std::string& name, const std::string& def, const std::string& usage);
  bool* Bool(const std::string& name, bool def, const std::string& usage);

  Flag* Lookup(const std::string& name);
  // Every defined option, by name.
  const std::map<std::string, std::unique_ptr<Flag>>& Flags() const { return flags_; }

  void Parse(const std::vector<std::string>& args);
  // The arguments left after the options.
  const std::vector<std::string>& Args() const { return rest_; }
  const std::string& Name() const { return name_; }

 private:
  Flag* Define(const std::string& name, const std::string& usage, bool isBool);
  void Fail(const std::string& message);

  std::string name_;
  std::ostream& output_;
  std::map<std::string, std::unique_ptr<Flag>> flags_;
  std::vector<std::string> rest_;
};

}  // namespace utils
