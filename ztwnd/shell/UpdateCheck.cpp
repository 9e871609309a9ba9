#include "ztwnd/shell/UpdateCheck.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/base/Paths.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/json/JsonFile.h"
#include "ztbase/log/Log.h"
#include "ztbase/text/Encoding.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kLogCategory = "ztwnd";
constexpr std::chrono::milliseconds kConnectBound{2000};

struct Channel {
  const char* name;
  const char* code;
};
constexpr Channel kChannels[] = {{"alpha", "1"}, {"beta", "2"}, {"online", "3"}, {"rc", "4"}, {"Stable", "5"}};

void LogWarn(const std::string& text) {
  zt_log::CLog::GetInstance().OutputA(PRI_WARN, kLogCategory, "%s", text.c_str());
}

std::string Folder(const std::string& folder, unsigned mode) {
  return !folder.empty() && zt::MakeFolders(folder, mode) ? folder : std::string();
}

std::string UpdateDir() {
  const std::string product = zt::GetProductFolder();
  return product.empty() ? std::string() : Folder(product + "update/", 0700);
}

void ReadString(const rapidjson::Value& object, const char* name, std::string& field) {
  const auto member = object.FindMember(name);
  if (member != object.MemberEnd() && member->value.IsString()) field = member->value.GetString();
}

void ReadPatch(const rapidjson::Value& object, UpdatePatch& patch) {
  ReadString(object, "type", patch.type);
  ReadString(object, "url", patch.url);
  ReadString(object, "hashfunc", patch.hashfunc);
  ReadString(object, "hashvalue", patch.hashvalue);
  ReadString(object, "size", patch.size);
}

struct UrlFree {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdFree {
  void operator()(EVP_MD_CTX* md) const { EVP_MD_CTX_free(md); }
};

std::string ReadBytes(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  return ok ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
}

// Walks every regular file below `path` (or `path` itself when it is one).
void RemoveFilesBelow(const fs::path& path) {
  std::error_code error;
  if (fs::is_regular_file(fs::symlink_status(path, error))) {
    fs::remove(path, error);
    return;
  }
  if (!fs::is_directory(fs::symlink_status(path, error))) return;
  for (fs::recursive_directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_directory(error)) fs::remove(it->path(), error);
  }
}

// Copies the file unless the destination has one already, making the
// destination's missing folders.
bool CopyMissingFile(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::create_directories(to.parent_path(), error);
  fs::copy_file(from, to, fs::copy_options::skip_existing, error);
  return !error;
}

}  // namespace

bool SameTextNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

std::wstring ChannelCode(const std::string& channel) {
  for (const Channel& c : kChannels) {
    if (SameTextNoCase(channel, c.name)) return zt::Utf8ToWide(c.code);
  }
  return L"0";
}

std::wstring GetChannelCode() { return ChannelCode(kClientChannel); }

std::wstring GetUpdateUrl() {
  const std::string base = ZtGlobal::GetInstance()->GetStr("UpdateUrl");
  if (base.empty()) return {};
  return zt::Utf8ToWide(base + kClientVersion + ".") + GetChannelCode();
}

std::wstring GetAppTempDir() { return zt::Utf8ToWide(zt::GetProductFolder()); }

std::wstring GetUpdateDir() { return zt::Utf8ToWide(UpdateDir()); }

std::wstring GetUpdateInfoPath() {
  const std::string dir = UpdateDir();
  if (dir.empty()) return {};
  const std::string name = ZtGlobal::GetInstance()->GetStr("UpdateName");
  return zt::Utf8ToWide(dir + (name.empty() ? std::string("update.json") : name));
}

bool LoadUpdateInfo(const std::wstring& path, UpdateInfo& info) {
  rapidjson::Document doc;
  if (zt::json::ReadFile(zt::WideToUtf8(path), doc) != zt::json::FileState::kRead || !doc.IsObject()) return false;
  UpdateInfo read = info;
  ReadString(doc, "Type", read.Type);
  ReadString(doc, "Version", read.Version);
  ReadString(doc, "desc", read.desc);
  ReadString(doc, "Detailsurl", read.Detailsurl);
  const auto patch = doc.FindMember("patch");
  if (patch != doc.MemberEnd() && patch->value.IsArray()) {
    for (const rapidjson::Value& element : patch->value.GetArray()) {
      if (!element.IsObject()) continue;
      std::string type;
      ReadString(element, "type", type);
      if (SameTextNoCase(type, "complete")) ReadPatch(element, read.Complete);
      if (SameTextNoCase(type, "partial")) ReadPatch(element, read.Partial);
    }
  }
  info = read;
  return true;
}

bool IsTrustedUpdateAddress(const std::wstring& url) {
  std::unique_ptr<CURLU, UrlFree> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, zt::WideToUtf8(url).c_str(), 0) != CURLUE_OK) {
    return false;
  }
  char* scheme = nullptr;
  char* host = nullptr;
  curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0);
  curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0);
  const std::string s = scheme != nullptr ? scheme : "";
  const std::string h = host != nullptr ? host : "";
  curl_free(scheme);
  curl_free(host);
  if (s == "https") return true;
  in_addr v4{};
  const bool loopback = h == "localhost" || h == "[::1]" ||
                        (::inet_pton(AF_INET, h.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127);
  return s == "http" && loopback;
}

int HttpDownloadFile(const std::wstring& url, const std::wstring& path, const CHttpClient::FileProgress& progress,
                     const DownloadBounds& bounds) {
  if (url.empty() || path.empty()) return 0;
  CHttpClient client;
  client.SetUserAgent(kUpdateUserAgent);
  client.SetTimeouts(kConnectBound, CHttpClient::kStallTimeout);
  client.SetFileProgress(progress);
  client.SetLimits(bounds.maxBytes, bounds.total);
  client.SetCancel(bounds.cancel);
  const std::wstring part = path + L".part";
  const auto started = std::chrono::steady_clock::now();
  for (int attempt = 0; attempt < 2; ++attempt) {
    // A server that answered at all gets no second request; the retry
    // shares the first one's time.
    if (attempt > 0 && bounds.total.count() > 0) {
      const auto left = bounds.total - std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - started);
      if (left.count() <= 0) break;
      client.SetLimits(bounds.maxBytes, left);
    }
    const int result = client.Get(url, part);
    if (result == CHttpClient::kDone) {
      std::error_code error;
      fs::rename(zt::WideToUtf8(part), zt::WideToUtf8(path), error);
      if (!error) return 1;
      break;
    }
    if (result != CHttpClient::kTimedOut || (bounds.cancel != nullptr && bounds.cancel->load())) break;
  }
  std::error_code ignored;
  fs::remove(zt::WideToUtf8(part), ignored);
  return 0;
}

bool IsNewerThanClient(const std::string& version) {
  std::vector<std::string> parts;
  if (!version.empty()) {
    size_t start = 0;
    for (;;) {
      const size_t dot = version.find('.', start);
      parts.push_back(version.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
      if (dot == std::string::npos) break;
      start = dot + 1;
    }
  }
  if (parts.size() < 3) return false;
  const long ours[4] = {1, 3, 1, 117};
  for (size_t i = 0; i < 4; ++i) {
    const long offered = i < parts.size() ? std::atol(parts[i].c_str()) : 0;
    if (offered != ours[i]) return offered > ours[i];
  }
  return false;
}

bool VerifyDescriptionSignature(const std::string& path, const std::string& signaturePath) {
  bool ok = false;
  const std::string body = ReadBytes(path, ok);
  if (!ok) return false;
  const std::string signature = ReadBytes(signaturePath, ok);
  if (!ok || signature.empty()) return false;
  const std::string keyPath = zt::GetProgramFolder() + kUpdateKeyFile;
  std::FILE* keyFile = std::fopen(keyPath.c_str(), "rb");
  if (keyFile == nullptr) {
    LogWarn("update key " + keyPath + " cannot be read");
    return false;
  }
  std::unique_ptr<EVP_PKEY, KeyFree> key(PEM_read_PUBKEY(keyFile, nullptr, nullptr, nullptr));
  std::fclose(keyFile);
  if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) return false;
  std::unique_ptr<EVP_MD_CTX, MdFree> md(EVP_MD_CTX_new());
  return md && EVP_DigestVerifyInit(md.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
         EVP_DigestVerify(md.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                          reinterpret_cast<const unsigned char*>(body.data()), body.size()) == 1;
}

void RemoveUpdaterCopies(const std::string& updateDir) {
  if (updateDir.empty()) return;
  for (const char* name : kUpdaterFiles) RemoveFilesBelow(fs::path(updateDir + name));
}

bool CopyUpdaterFiles(const std::string& programDir, const std::string& updateDir) {
  if (programDir.empty() || updateDir.empty()) return false;
  bool all = true;
  for (const char* name : kUpdaterFiles) {
    const fs::path from = programDir + name;
    const fs::path to = updateDir + name;
    std::error_code error;
    if (!fs::is_directory(from, error)) {
      all &= CopyMissingFile(from, to);
      continue;
    }
    for (fs::recursive_directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
      if (!it->is_directory(error)) all &= CopyMissingFile(it->path(), to / fs::relative(it->path(), from, error));
    }
    all &= !error;
  }
  return all;
}

VersionCheck CheckNewVersion(UpdateInfo& info, const std::atomic<bool>* cancel) {
  const std::string dir = UpdateDir();
  if (dir.empty()) {
    LogWarn("version check: the update folder cannot be made");
    return VersionCheck::kFailed;
  }
  RemoveUpdaterCopies(dir);
  const std::wstring url = GetUpdateUrl();
  if (url.empty()) {
    LogWarn("version check: no UpdateUrl");
    return VersionCheck::kFailed;
  }
  if (!IsTrustedUpdateAddress(url)) {
    LogWarn("version check: UpdateUrl is neither https nor this machine");
    return VersionCheck::kFailed;
  }
  const std::wstring path = GetUpdateInfoPath();
  const std::wstring signature = path + zt::Utf8ToWide(kSignatureSuffix);
  // A description or signature that cannot be had, or does not hold, must
  // not be found later by the download dialog.
  const auto drop = [&] {
    std::error_code error;
    fs::remove(zt::WideToUtf8(path), error);
    fs::remove(zt::WideToUtf8(signature), error);
  };
  if (HttpDownloadFile(url, path, {}, {kMaxDescriptionBytes, kCheckDownloadTime, cancel}) != 1) {
    LogWarn("version check: the description could not be downloaded");
    drop();
    return VersionCheck::kFailed;
  }
  if (HttpDownloadFile(url + zt::Utf8ToWide(kSignatureSuffix), signature, {},
                       {kSignatureBytes, kCheckDownloadTime, cancel}) != 1 ||
      !VerifyDescriptionSignature(zt::WideToUtf8(path), zt::WideToUtf8(signature))) {
    LogWarn("version check: the description's signature is missing or wrong; it is not used");
    drop();
    return VersionCheck::kFailed;
  }
  UpdateInfo read = info;
  if (!LoadUpdateInfo(path, read)) {
    LogWarn("version check: the description does not parse");
    drop();
    return VersionCheck::kFailed;
  }
  info = read;
  return IsNewerThanClient(info.Version) ? VersionCheck::kNewer : VersionCheck::kNotNewer;
}

bool QueryNewVersion(UpdateInfo& info) { return CheckNewVersion(info) == VersionCheck::kNewer; }
