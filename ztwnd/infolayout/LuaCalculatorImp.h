// lua_calculator_imp: the only implementation of lua_calculator, an ordered
// map from variable name (byte-wise, case-sensitive) to a value of one of
// four types. Internal to ztwnd: callers use CreateLuaCalculator.
// Threading: as lua_calculator.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include "ztwnd/infolayout/LuaCalculator.h"

class lua_calculator_imp : public lua_calculator {
 public:
  // The alternatives in this order: signed, unsigned, double, string.
  using Value = std::variant<std::int64_t, std::uint64_t, double, std::string>;
  using Variables = std::map<std::string, Value>;

  std::shared_ptr<lua_calculator> Clone() const override;
  bool Has(const std::string& name) const override;

  void SetString(const std::string& name, const std::string& value) override;
  void SetDouble(const std::string& name, double value) override;
  void SetUInt64(const std::string& name, std::uint64_t value) override;
  void SetInt64(const std::string& name, std::int64_t value) override;
  void Remove(const std::string& name) override;

  bool GetString(const std::string& name, std::string& out) const override;
  bool GetDouble(const std::string& name, double& out) const override;
  bool GetUInt64(const std::string& name, std::uint64_t& out) const override;
  bool GetInt64(const std::string& name, std::int64_t& out) const override;

  void SetMessage(const google::protobuf::Message& message) override;
  bool RunFile(std::string path, std::vector<std::string> outputs) override;
  bool RunScript(const std::string& text, std::vector<std::string> outputs) override;

 private:
  template <typename T>
  bool Get(const std::string& name, T& out) const;

  Variables m_vars;
};
