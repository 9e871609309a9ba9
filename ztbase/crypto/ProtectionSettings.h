// The key, initialisation vector and marker of the field protection, read
// from "cfg/protect.json" at each use so that a deployment can replace them.
// Internal to ztbase; callable from any thread.
#pragma once

#include <array>
#include <string>

namespace zt::crypto {

struct ProtectionSettings {
  std::array<unsigned char, 16> key;
  std::array<unsigned char, 16> iv;
  std::string marker;
};

// The settings in force: each value of "cfg/protect.json" that is well
// formed replaces its default.
ProtectionSettings LoadProtectionSettings();

}  // namespace zt::crypto
