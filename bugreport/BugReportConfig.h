// The crash-report program's configuration, "cfg/bugreport.json" in the
// program folder: the upload address (Transfer.url) and the prompt lines
// (Caution_Info.count, info1 ... infoN). Reads the file at each call; any
// thread.
#pragma once

#include <string>
#include <vector>

// Entry 0 the upload address (a single blank when absent), entries 1 to N
// the prompt lines (empty for an absent line). A count that is no string
// is 0; one beyond the number of members of Caution_Info is cut to it, a
// negative one is 0. Empty when the file is missing or is no JSON.
std::vector<std::wstring> LoadBugReportConfig();

// The prompt lines, each followed by CR LF; empty without lines.
std::wstring BuildPrompt();
