// The short-key file: the input is the file that "config.json" names. The
// reader keeps what it accepts; the accelerators are built from it, and
// every bound command runs (bus commands find no target, steps go to the
// step manager). A bus command has a target and parameters (or is absent),
// a step command is a JSON object, and the step history keeps its bounds.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "ztbase/config/ZtCfg.h"
#include "ztwnd/framework/Accelerators.h"
#include "ztwnd/framework/ShortKeyCmd.h"
#include "ztwnd/framework/StepManager.h"

namespace {

std::string g_file;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("ZT_BACKEND", "headless", 1);
  const std::string& folder = zt_fuzz::UseScratchFolder();
  zt_fuzz::PutFile(folder + "cfg/config.json", R"({"ShortKey": {"cfgpath": "shortkey.json", "type": 1}})");
  ZtCfg().LoadConfigFile("config.json");
  g_file = GetShortKeyFile("");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (g_file.empty()) LLVMFuzzerInitialize(nullptr, nullptr);
  zt_fuzz::PutFile(g_file, zt_fuzz::Bytes(data, size));
  std::vector<ShortKeyCmd> cmds;
  const bool loaded = LoadShortKeyCmds(g_file, cmds);
  zt_fuzz::Check(loaded == !cmds.empty(), "the result and the entries disagree");
  for (const ShortKeyCmd& c : cmds) {
    zt_fuzz::Check(c.bFn ? !c.vecKeys.empty() : true, "a key combination without key parts");
    if (c.bIsCmd) {
      const size_t question = c.strCmd.find('?');
      zt_fuzz::Check(
          c.strCmd.empty() || (question != std::string::npos && question > 0 && question + 1 < c.strCmd.size()),
          "a bus command without target or parameters");
    } else {
      zt_fuzz::Check(!c.strCmd.empty() && c.strCmd.front() == '{', "a step that is no JSON object");
    }
  }

  CAccelerators accelerators;
  const int keys = accelerators.Init();
  for (int id = 0; keys != 0 && id < static_cast<int>(cmds.size()); ++id) {
    zt_fuzz::Check(accelerators.Process(MAKEWPARAM(id, 1), 0) == 1, "an accelerator's command was refused");
  }
  const int count = AfxGetStepManager().GetStepCount();
  zt_fuzz::Check(count >= 1 && count <= 50, "the step history outgrew its bounds");
  zt_fuzz::Check(AfxGetStepManager().CanGoBack() == count - 1, "the newest step is not the current one");
  accelerators.UnInit();
  return 0;
}
