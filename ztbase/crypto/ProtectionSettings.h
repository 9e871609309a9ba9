// The key, initialisation vector and marker of the field protection, read
// from "cfg/protect.json" at each use so that a deployment can replace them,
// and the making of that file with a key and vector of the installation's
// own. Internal to ztbase; callable from any thread.
#pragma once

#include <array>
#include <string>

namespace zt::crypto {

struct ProtectionSettings {
  std::array<unsigned char, 16> key;
  std::array<unsigned char, 16> iv;
  std::string marker;

  bool operator==(const ProtectionSettings&) const = default;
};

// The built-in settings, those of a installation without "cfg/protect.json".
ProtectionSettings DefaultProtectionSettings();

// The settings in force: each value of "cfg/protect.json" that is well
// formed replaces its default.
ProtectionSettings LoadProtectionSettings();

// AES-128-CBC over the whole blocks at the end of the buffer, in place, no
// padding, under the settings' key and `iv` (the settings' vector when null).
void AesCbcTail(unsigned char* data, int len, const ProtectionSettings& settings, const unsigned char* iv,
                bool encrypt);

// Writes "cfg/protect.json" (mode 0600) with a random key and vector when
// there is none; an existing file, a deployment's own, is never replaced.
// True when it made the file.
bool CreateProtectionSettings();

}  // namespace zt::crypto
