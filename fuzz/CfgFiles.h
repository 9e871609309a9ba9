// The files the configuration target reads, by the value of an input's
// first byte (modulo 16); the value after the last file reads the text as a
// record instead. The seed maker writes its seeds with the same values.
#pragma once

#include <array>

namespace zt_fuzz {

inline constexpr std::array<const char*, 15> kCfgFiles = {
    "cfg/config.json",
    "cfg/layout.json",
    "cfg/img.json",
    "cfg/skin/style/tabstyle.json",
    "cfg/skin/style/editstyle.json",
    "cfg/skin/style/colorstyle.json",
    "cfg/img0.json",
    "cfg/futurestradetimes.json",
    "cfg/comkey.json",
    "cfg/tradematchstoporder.json",
    "cfg/warningcontract.json",
    "cfg/blackstatic.json",
    "cfg/logcfg.json",
    "cfg/global.json",
    "cfg/urlCfg.json",
};
inline constexpr unsigned kCfgRecord = kCfgFiles.size();

}  // namespace zt_fuzz
