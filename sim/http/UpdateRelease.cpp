/*
 * Builds one release in memory, in an order that matters: package bytes first, then their digests,
 * then the JSON description that quotes both the digests and the sizes, and last the signature
 * over the finished description. Package content is computed from version and kind, so only the
 * signing key is read from disk. UpdateSigner owns that key and is needed only while a release is
 * being constructed.
 */
#include "sim/http/UpdateRelease.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace ztsim::http {
namespace {

// Two digits per byte, high half first: 0xa7 gives "a7", and the 64 digest bytes give 128
// characters. Empty when the digest fails.
std::string Sha512Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha512(), nullptr) != 1) return {};
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < size; ++i) {
    out.push_back(digits[digest[i] >> 4]);
    out.push_back(digits[digest[i] & 15]);
  }
  return out;
}

// A header line, then bytes that follow from it alone (splitmix64 seeded by
// its FNV-1a hash): the same release always has the same packages.
std::string PackageBytes(const std::string& version, const std::string& kind, size_t size) {
  std::string out = "ZTSIM UPDATE PACKAGE " + version + " " + kind + "\n";
  uint64_t state = 14695981039346656037ull;
  for (const char c : out) state = (state ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  // The header line counts towards size and is never cut, so a size below its length gives the
  // header alone.
  while (out.size() < size) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // Each 64-bit number yields up to eight bytes, lowest first; the size test within the loop
    // cuts the last one short so that the total is exact.
    for (int i = 0; i < 8 && out.size() < size; ++i) out.push_back(static_cast<char>(z >> (8 * i)));
  }
  return out;
}

void Member(rapidjson::PrettyWriter<rapidjson::StringBuffer>& w, const char* key, const std::string& value) {
  w.Key(key);
  w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

}  // namespace

struct UpdateSigner::Key {
  EVP_PKEY* pkey = nullptr;
  ~Key() { EVP_PKEY_free(pkey); }
};

UpdateSigner::UpdateSigner(std::unique_ptr<Key> key) : key_(std::move(key)) {}
// Defined here, where Key is complete, because unique_ptr needs the full type to delete it.
UpdateSigner::~UpdateSigner() = default;

std::unique_ptr<UpdateSigner> UpdateSigner::Load(const std::string& path, std::string& error) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot read the update signing key " + path;
    return nullptr;
  }
  auto key = std::make_unique<Key>();
  key->pkey = PEM_read_PrivateKey(file, nullptr, nullptr, nullptr);
  std::fclose(file);
  // The early return frees a key of the wrong type through ~Key.
  if (key->pkey == nullptr || EVP_PKEY_get_id(key->pkey) != EVP_PKEY_ED25519) {
    error = path + " holds no Ed25519 private key";
    return nullptr;
  }
  return std::unique_ptr<UpdateSigner>(new UpdateSigner(std::move(key)));
}

std::string UpdateSigner::Sign(const std::string& bytes) const {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  if (ctx == nullptr) return {};
  std::string signature(64, '\0');
  // Goes in as the room in the buffer and comes back as the bytes written.
  size_t size = signature.size();
  // Ed25519 signs the message itself: no digest is named.
  const bool ok = EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_->pkey) == 1 &&
                  EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &size,
                                 reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == 1;
  EVP_MD_CTX_free(ctx);
  if (!ok) return {};
  signature.resize(size);
  return signature;
}

bool UpdateRelease::ValidVersion(const std::string& version) {
  return !version.empty() && version.find_first_not_of("0123456789.") == std::string::npos && version.front() != '.' &&
         version.back() != '.';
}

UpdateRelease::UpdateRelease(const UpdateOptions& options, const std::string& webRoot, const UpdateSigner& signer)
    : options_(options) {
  const std::pair<const char*, size_t> kinds[] = {{"partial", kPartialSize}, {"complete", kCompleteSize}};
  for (const auto& [kind, size] : kinds) {
    if (options.noPartial && std::string(kind) == "partial") continue;
    UpdatePackage p;
    p.kind = kind;
    p.name = "ztclient-" + options.version + "-" + kind + ".pkg";
    p.bytes = PackageBytes(options.version, kind, size);
    p.sha512 = Sha512Hex(p.bytes);
    p.served = p.bytes;
    // The digest above is of the undamaged bytes, so flipping the last byte (0x5a becomes 0xa5)
    // makes the served package fail its check.
    if (options.corrupt) p.served.back() = static_cast<char>(p.served.back() ^ 0xff);
    packages_.push_back(std::move(p));
  }

  rapidjson::StringBuffer text;
  rapidjson::PrettyWriter<rapidjson::StringBuffer> w(text);
  w.SetIndent(' ', 2);
  w.StartObject();
  Member(w, "Type", "Stable");
  Member(w, "Version", options.version);
  Member(w, "desc", "版本 " + options.version + "：行情与交易的改进，修正若干问题。");
  Member(w, "Detailsurl", webRoot + "/web/index.html");
  w.Key("patch");
  w.StartArray();
  for (const UpdatePackage& p : packages_) {
    w.StartObject();
    Member(w, "type", p.kind);
    Member(w, "url", webRoot + "/update/packages/" + p.name);
    Member(w, "hashfunc", "sha512");
    Member(w, "hashvalue", p.sha512);
    // The subtraction is capped at the package's size, so it ends at "0" instead of wrapping
    // round; 262144 less 100 gives "262044".
    Member(w, "size", std::to_string(p.bytes.size() - std::min(options.sizeShortBy, p.bytes.size())));
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
  description_ = std::string(text.GetString()) + "\n";
  // Whitespace after the object keeps it the same description, only longer.
  if (description_.size() < options.descriptionBytes) description_.resize(options.descriptionBytes, ' ');
  // Must come after the padding, for the signature covers the trailing blanks too.
  signature_ = signer.Sign(description_);
}

// The pointer leads into packages_ and is good only as long as the release lives.
const UpdatePackage* UpdateRelease::Package(const std::string& name) const {
  for (const UpdatePackage& p : packages_) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

}  // namespace ztsim::http
