// ZtGlobal: the process-wide store of named values that the modules share
// (logged-in users, current contract, server addresses, switches). Four
// independent maps (text, integer, boolean, real) keyed by exact bytes;
// each entry says whether Save writes it to "global.json" in the
// configuration folder. Keys of secrets (passwords, tokens, session
// cookies) are never written, whatever their flag.
//
// Threading: reads, Set and Save may be called from any thread; they take
// the process-wide store lock (shared for reads, exclusive for Set and for
// the whole of Save). LoadGlobalFile takes no lock: call it at start-up
// before other threads use the store.
#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <map>
#include <string>

#include "ztbase/ZtBaseExport.h"
#include "ztbase/global/GlobalKeys.h"

class ZTBASE_API ZtGlobal {
 public:
  template <typename T>
  struct Entry {
    T value;
    bool persist;
  };

  ZtGlobal() = default;
  ZtGlobal(const ZtGlobal&) = default;
  ZtGlobal& operator=(const ZtGlobal&) = default;

  // The one store of the process, created on first use.
  static ZtGlobal* GetInstance();

  // Adds the members of "global.json" (strings, booleans, integers cut to
  // 32 bits, reals) as persistent entries; keys already present keep their
  // values. A missing or malformed file, or a root that is not an object,
  // loads nothing.
  void LoadGlobalFile();

  std::string GetStr(const std::string& key) const;         // "" when absent
  std::int32_t GetInt(const std::string& key) const;        // 0 when absent
  bool GetBool(const std::string& key, bool& value) const;  // false, value untouched, when absent
  double GetDouble(const std::string& key) const;           // 0.0 when absent

  // The static type of the value chooses the map; the entries of the key in
  // the other maps stay. Always true.
  bool Set(const std::string& key, const std::string& value, bool persist);
  bool Set(const std::string& key, const char* value, bool persist);  // text, not bool
  bool Set(const std::string& key, const std::int32_t& value, bool persist);
  bool Set(const std::string& key, const bool& value, bool persist);
  bool Set(const std::string& key, const double& value, bool persist);

  // Makes `out` an object of the persistent entries: texts, then booleans,
  // integers and reals, each kind in key order. Takes no lock (Save holds it).
  bool CreateTree(rapidjson::Value& out, rapidjson::Document::AllocatorType& alloc);
  // Rewrites "global.json" with the persistent entries, pretty printed.
  // False, logged, when the file cannot be written or exists but cannot be
  // read (it is then left as it is: the store alone would lose its entries).
  bool Save();

  // Whether a key names a secret that is kept in memory only: its text holds
  // "passw", "pwd", "token" or "cookie" in any case (UserInfomxtpasswad,
  // UserInfotoken, UserInfocascookie).
  static bool IsSecretKey(const std::string& key);

 private:
  std::map<std::string, Entry<std::string>> texts_;
  std::map<std::string, Entry<std::int32_t>> ints_;
  std::map<std::string, Entry<bool>> bools_;
  std::map<std::string, Entry<double>> reals_;
};
