#include "ztbase/config/CfgReaders.h"

namespace zt::cfg {

std::span<const RootReader> ConfigFileReaders() { return {}; }

std::span<const RootReader> LayoutFileReaders() { return {}; }

std::span<const OtherFile> OtherFiles() { return {}; }

}  // namespace zt::cfg
