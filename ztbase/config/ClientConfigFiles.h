// The configuration every program of the client loads at start, in this
// order, each on a fresh object: "config.json", "layout.json", the other
// files, "buttoncolor.json" and the global store. The results are not
// looked at: a missing file leaves its defaults. Start-up, UI thread, before
// anything reads the configuration.
#pragma once

#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/style/StyleFiles.h"

namespace zt {

inline void LoadClientConfigFiles() {
  ZtCfg().LoadConfigFile("config.json");
  ZtCfg().LoadLayOutFile("layout.json");
  ZtCfg().LoadOtherFile();
  ZtButtonStyle().LoadButtonColorFile("buttoncolor.json");
  ZtGlobal::GetInstance()->LoadGlobalFile();
}

}  // namespace zt
