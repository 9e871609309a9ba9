// The short-key file: a JSON object whose object-valued members are the
// entries, each named by a key combination ("Ctrl+Shift+F5") or by a code
// the keyboard wizard types, holding "desc", "Fn", "CanGoBack" and "cmd" (a
// command-bus text, or a navigation step as a JSON object). The reader
// drops bad entries one by one. Free functions sharing nothing: any thread.
#pragma once

#include <string>
#include <vector>

#include "ztwnd/ZtWndExport.h"

// One accepted entry; texts are UTF-8.
struct ShortKeyCmd {
  std::string strName;
  std::string strDesc;
  bool bFn = false;        // the name is a key combination for the accelerator table
  bool bIsCmd = true;      // a bus command; false for a step
  bool bCanGoBack = true;  // a step is a new one (true) or replaces the current one
  // The normalised bus command, or the step written back as compact JSON.
  std::string strCmd;
  // The name split at every '+'; empty unless the entry has "Fn".
  std::vector<std::string> vecKeys;
};

// A non-empty path as it is; for an empty one the file that "config.json"
// names under "ShortKey" in the configuration folder (empty when it names
// none).
ZTWND_API std::string GetShortKeyFile(const std::string& path);

// Empties `cmds`, then appends the accepted entries of the file in its
// order. False for an empty path, a file that is missing, does not parse or
// is not an object, or when no entry was accepted.
ZTWND_API bool LoadShortKeyCmds(const std::string& path, std::vector<ShortKeyCmd>& cmds);

// "target?k=v&k2=v2" with the blanks (space, line feed, tab) of the target
// and of each pair dropped, empty pieces skipped, a second '=' ending its
// pair and the pairs written by CUrlParameter (a later key wins). Empty
// when there is no '?', the target is empty, a pair lacks its key or value,
// or no pair is given.
ZTWND_API std::string NormalizeShortKeyCmd(const std::string& cmd);
