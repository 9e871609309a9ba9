// The release the simulated update server describes: the description file
// ("update.json") naming an incremental and a full package of generated
// bytes with their SHA-512 digests and sizes, the packages themselves, and
// the detached Ed25519 signature of the description's bytes. The signing
// key is the test-only key of sim/data/. Immutable once made; any thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/SimExport.h"
#include "sim/http/WebTypes.h"

namespace ztsim::http {

class ZTSIM_API UpdateSigner {
 public:
  // Reads a PEM private Ed25519 key; nothing (and the reason) when it cannot.
  static std::unique_ptr<UpdateSigner> Load(const std::string& path, std::string& error);
  ~UpdateSigner();
  UpdateSigner(const UpdateSigner&) = delete;
  UpdateSigner& operator=(const UpdateSigner&) = delete;

  // The 64 signature bytes; empty when signing fails.
  std::string Sign(const std::string& bytes) const;

 private:
  struct Key;
  explicit UpdateSigner(std::unique_ptr<Key> key);
  std::unique_ptr<Key> key_;
};

struct UpdatePackage {
  std::string kind;    // "partial" or "complete"
  std::string name;    // the last segment of its address
  std::string bytes;   // what the digest is of
  std::string served;  // what the server sends: the bytes, or damaged ones
  std::string sha512;  // lower-case hexadecimal
};

class ZTSIM_API UpdateRelease {
 public:
  static constexpr size_t kPartialSize = size_t{256} << 10;
  static constexpr size_t kCompleteSize = size_t{1} << 20;

  // Digits and dots, beginning and ending with a digit.
  static bool ValidVersion(const std::string& version);

  UpdateRelease(const UpdateOptions& options, const std::string& webRoot, const UpdateSigner& signer);

  const UpdateOptions& Options() const { return options_; }
  const std::string& Description() const { return description_; }
  const std::string& Signature() const { return signature_; }
  // The package of that file name, or nullptr.
  const UpdatePackage* Package(const std::string& name) const;

 private:
  UpdateOptions options_;
  std::vector<UpdatePackage> packages_;
  std::string description_;
  std::string signature_;
};

}  // namespace ztsim::http
