// lua_calculator: the bag of named values (signed and unsigned 64-bit
// integers, doubles, strings) that the info panels and the quote list fill
// from quote messages, hand to a Lua script and read the script's results
// from; the info painters draw its values by name.
//
// A script sees every variable as a global of the same name (integers as Lua
// numbers) and reports results by assigning globals whose names the caller
// lists; only numbers come back, always as doubles. Each run gets a fresh Lua
// state with the base, math, string and table libraries only (no file,
// operating-system or module access, no loading of further code), bounded in
// instructions and memory: a script past either bound stops as a failed run.
//
// Threading: a calculator has no lock and belongs to one thread at a time;
// one that was handed to a drawn pane is never changed again (change a
// Clone). The script cache of RunFile is shared and locked, so calculators
// of different threads may run files at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ztwnd/ZtWndExport.h"

namespace google::protobuf {
class Message;
}

class ZTWND_API lua_calculator {
 public:
  virtual ~lua_calculator() = default;

  // A new calculator holding a copy of every variable.
  virtual std::shared_ptr<lua_calculator> Clone() const = 0;
  // True when a variable of that name exists, whatever its type.
  virtual bool Has(const std::string& name) const = 0;

  // Each setter replaces the variable's value and type.
  virtual void SetString(const std::string& name, const std::string& value) = 0;
  virtual void SetDouble(const std::string& name, double value) = 0;
  virtual void SetUInt64(const std::string& name, std::uint64_t value) = 0;
  virtual void SetInt64(const std::string& name, std::int64_t value) = 0;
  // Forgets the variable; painters then show it as missing.
  virtual void Remove(const std::string& name) = 0;

  // True and the value when the variable holds exactly that type; else false
  // with `out` untouched. No getter converts.
  virtual bool GetString(const std::string& name, std::string& out) const = 0;
  virtual bool GetDouble(const std::string& name, double& out) const = 0;
  virtual bool GetUInt64(const std::string& name, std::uint64_t& out) const = 0;
  virtual bool GetInt64(const std::string& name, std::int64_t& out) const = 0;

  // One variable per present field, named after the field: the last element
  // of a non-empty repeated field; doubles, int64, uint64 and strings keep
  // their type, every other field type sets the signed integer 0. Absent
  // fields leave their variables as they were.
  virtual void SetMessage(const google::protobuf::Message& message) = 0;

  // Runs the script file. Its text is read and compiled once per process
  // and kept by path: a file that cannot be opened changes nothing and is
  // tried again next time; an edit after the first run is not seen. False
  // when the file could not be read or the run failed (see RunScript).
  virtual bool RunFile(std::string path, std::vector<std::string> outputs) = 0;

  // Runs the script text, then stores every output name whose global is a
  // number as a double variable (also after a failed run: what the script
  // assigned before it stopped is kept). True when the text compiled and ran
  // to its end; a compile error, a runtime error, a precompiled chunk or a
  // run past a bound gives false. Nothing is logged.
  virtual bool RunScript(const std::string& text, std::vector<std::string> outputs) = 0;
};

// A new, empty calculator.
ZTWND_API std::shared_ptr<lua_calculator> CreateLuaCalculator();

// "UpperLimitPrice" and "LowerLimitPrice" of a contract; a contract without
// price limits (the international markets: 0) has none, so they show "-".
ZTWND_API void SetLimitPrices(lua_calculator& calc, double upper, double lower);

// The bounds of one script run: Lua virtual-machine instructions (about a
// millisecond of work) and bytes held by its state.
inline constexpr int kLuaScriptInstructionLimit = 200000;
inline constexpr std::size_t kLuaScriptMemoryLimit = 16u << 20;
