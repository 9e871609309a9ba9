// The version check: the description of the newest release ("update.json")
// fetched from the global store's UpdateUrl, trusted only with a valid
// detached signature, read into UpdateInfo and compared with the client's
// own version; and the working folders of the update.
// Every download has a size bound that fits its file and a bound on its
// whole time, and leaves nothing behind when it fails.
// Threading: callable from any thread; the check blocks its caller while it
// downloads, so the title bar runs it on a worker of its own.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/http/HttpClient.h"

inline constexpr const char* kClientVersion = "1.3.1.117";
inline constexpr const char* kClientChannel = "Stable";
inline constexpr const char* kUpdateUserAgent = "test";
inline constexpr const char* kUpdateKeyFile = "cfg/updatekey.pub.pem";
inline constexpr const char* kSignatureSuffix = ".sig";

// What a download may take: bytes, time, and a flag that ends it early.
struct DownloadBounds {
  std::uint64_t maxBytes = 0;          // 0: no bound
  std::chrono::milliseconds total{0};  // 0: no bound
  const std::atomic<bool>* cancel = nullptr;
};
// A description is a few lines of release notes; the signature is one
// Ed25519 signature.
inline constexpr std::uint64_t kMaxDescriptionBytes = 64 * 1024;
inline constexpr std::uint64_t kSignatureBytes = 64;
inline constexpr std::chrono::milliseconds kCheckDownloadTime{30000};

// The updater and what it needs, relative to the program folder and to the
// update folder; a name ending in '/' is a folder copied as a tree.
inline constexpr const char* kUpdaterFiles[] = {
    "ztupdater", "libztbase.so", "libztcontrols.so", "img0/Pop_up_box_logo.png", "img0/updater/", "cfg/",
};
inline constexpr const char* kUpdaterProgram = "ztupdater";

// One package of a release; every field is " " until read.
struct UpdatePatch {
  std::string type = " ";
  std::string url = " ";
  std::string hashfunc = " ";
  std::string hashvalue = " ";
  std::string size = " ";
};

// One release as "update.json" describes it, UTF-8 texts, " " until read.
struct UpdateInfo {
  std::string Type = " ";
  std::string Version = " ";
  std::string desc = " ";
  std::string Detailsurl = " ";
  UpdatePatch Complete;
  UpdatePatch Partial;
};

// ASCII letters compared without regard to case.
ZTWND_API bool SameTextNoCase(const std::string& a, const std::string& b);

// The code of a release channel, looked up without regard to case; "0" for
// a channel we do not know.
ZTWND_API std::wstring ChannelCode(const std::string& channel);
ZTWND_API std::wstring GetChannelCode();
// UpdateUrl + version + "." + channel code; empty without UpdateUrl.
ZTWND_API std::wstring GetUpdateUrl();

// The product folder (mode 0700), its "update/" folder and the description
// file in it (the global store's UpdateName, else "update.json"), each
// ending in '/' where a folder; created when missing, empty when that fails.
ZTWND_API std::wstring GetAppTempDir();
ZTWND_API std::wstring GetUpdateDir();
ZTWND_API std::wstring GetUpdateInfoPath();

// Reads the description into `info`: members that are missing or not
// strings keep their " ". False, `info` untouched, when the file cannot be
// read or parsed.
ZTWND_API bool LoadUpdateInfo(const std::wstring& path, UpdateInfo& info);

// Whether an address may carry update data: https, or http to this machine.
ZTWND_API bool IsTrustedUpdateAddress(const std::wstring& url);

// GET into the file with agent "test", 2000 ms to connect and one retry,
// within the bounds; 1 when the file was written, else 0. The body goes to
// a file beside it first, so a failure leaves the old file as it was and
// nothing partial.
ZTWND_API int HttpDownloadFile(const std::wstring& url, const std::wstring& path,
                               const CHttpClient::FileProgress& progress = {}, const DownloadBounds& bounds = {});

// Whether a dotted version is newer than ours: number by number over four
// places, a missing one counting 0; fewer than three parts never is.
ZTWND_API bool IsNewerThanClient(const std::string& version);

// Whether the detached Ed25519 signature in `signaturePath` vouches for the
// file's bytes, with the public key of the program folder's cfg/.
ZTWND_API bool VerifyDescriptionSignature(const std::string& path, const std::string& signaturePath);

// Empties the update folder's copies of the updater files (sub-folders stay).
ZTWND_API void RemoveUpdaterCopies(const std::string& updateDir);
// Copies the updater files from the program folder into the update folder,
// making the missing folders; a file that is there already is kept. False
// when one could not be copied.
ZTWND_API bool CopyUpdaterFiles(const std::string& programDir, const std::string& updateDir);

enum class VersionCheck {
  kNewer,     // a signed description offers a newer release: `info` holds it
  kNotNewer,  // a signed description offers ours or an older one
  kFailed,    // no answer could be had or trusted (logged)
};

// The whole check: clean the updater copies, fetch the description and its
// signature (each within its bounds, ended early by `cancel`), and say what
// they offer.
ZTWND_API VersionCheck CheckNewVersion(UpdateInfo& info, const std::atomic<bool>* cancel = nullptr);
// CheckNewVersion answering kNewer.
ZTWND_API bool QueryNewVersion(UpdateInfo& info);
