// The readers that the three loaders of ZtCfg run, in their fixed order.
// Each file's records live in the file that reads them; these tables only
// name the readers. Internal to ztbase; used on the UI thread at start.
#pragma once

#include <rapidjson/document.h>

#include <span>

namespace zt::cfg {

// Reads what it owns from the root of a parsed file; the root may be of any
// JSON type, and a reader checks the type of everything it reads.
using RootReader = void (*)(const rapidjson::Value& root);

enum class Folder { kConfig, kStyle };

struct OtherFile {
  Folder folder;
  const char* name;
  RootReader read;
};

// The section readers of "config.json", in reading order.
std::span<const RootReader> ConfigFileReaders();
// The section readers of "layout.json", in reading order.
std::span<const RootReader> LayoutFileReaders();
// The files of LoadOtherFile, in reading order.
std::span<const OtherFile> OtherFiles();

// ---- Readers of the other files, each defined beside its records ----------
void ReadComKeyFile(const rapidjson::Value& root);  // "comkey.json"

}  // namespace zt::cfg
