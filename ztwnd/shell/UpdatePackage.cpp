/*
 * Turns a package entry of the stored description into a checked file in the update folder.
 * DownloadPackage and VerifyPackage each load the description afresh and share no state but the
 * files on disk. Both go through PackagePath, so the file that is hashed is the one that was
 * written.
 */
#include "ztwnd/shell/UpdatePackage.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "ztbase/log/Log.h"
#include "ztbase/text/Encoding.h"
#include "ztwnd/shell/Sha512.h"

namespace {

constexpr size_t kHashBlock = 4096;

}  // namespace

const UpdatePatch& PackageOf(const UpdateInfo& info, int kind) {
  return kind == Partial ? info.Partial : info.Complete;
}

// "a/b/app.zip" gives "app.zip". A backslash wins over any slash, so "a\b/c" cuts to "b/c" and is
// refused for its slash.
std::string PackageFileName(const std::string& url) {
  size_t cut = url.rfind('\\');
  if (cut == std::string::npos) cut = url.rfind('/');
  if (cut == std::string::npos) return {};
  std::string name = url.substr(cut + 1);
  // The name becomes a path in the update folder: it must stay a plain name there.
  const bool unsafe =
      std::any_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F || c == '/'; });
  if (name == "." || name == ".." || unsafe) return {};
  return name;
}

std::wstring PackagePath(const UpdateInfo& info, int kind) {
  const std::string name = PackageFileName(PackageOf(info, kind).url);
  const std::wstring dir = GetUpdateDir();
  return name.empty() || dir.empty() ? std::wstring() : dir + zt::Utf8ToWide(name);
}

// At most 19 digits are taken because 9999999999999999999 still fits 64 bits, so stoull cannot
// throw. The unread " " fails the digit test and gives 0.
std::uint64_t AnnouncedSize(const UpdatePatch& patch) {
  const std::string& text = patch.size;
  if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stoull(text);
}

bool DownloadPackage(int kind, const CHttpClient::FileProgress& progress, const std::atomic<bool>* cancel) {
  UpdateInfo info;
  if (!LoadUpdateInfo(GetUpdateInfoPath(), info)) return false;
  const UpdatePatch& patch = PackageOf(info, kind);
  const std::wstring url = zt::Utf8ToWide(patch.url);
  const std::wstring path = PackagePath(info, kind);
  if (path.empty()) return false;
  if (!IsTrustedUpdateAddress(url)) {
    zt_log::CLog::GetInstance().OutputA(PRI_WARN, "ztwnd", "update package address is neither https nor this machine");
    return false;
  }
  const std::uint64_t announced = AnnouncedSize(patch);
  // A maxBytes of 0 would mean no bound, so an unannounced size gets the fixed limit instead.
  const DownloadBounds bounds{announced > 0 ? announced : kMaxUnannouncedPackageBytes, kPackageDownloadTime, cancel};
  if (HttpDownloadFile(url, path, progress, bounds) != 1) return false;
  if (!VerifyPackage(kind).empty()) return true;
  zt_log::CLog::GetInstance().OutputA(PRI_WARN, "ztwnd", "update package %d does not match its digest: removed", kind);
  std::error_code ignored;
  std::filesystem::remove(zt::WideToUtf8(path), ignored);
  return false;
}

std::wstring VerifyPackage(int kind) {
  UpdateInfo info;
  if (!LoadUpdateInfo(GetUpdateInfoPath(), info)) return {};
  const std::wstring path = PackagePath(info, kind);
  if (path.empty()) return {};
  std::ifstream in(zt::WideToUtf8(path), std::ios::binary);
  if (!in) return {};
  Sha512Context context;
  Sha512Init(context);
  // A short last read sets the stream's fail state but still counts bytes: 10000 bytes arrive as
  // 4096, 4096 and 1808, then 0 ends the loop.
  char block[kHashBlock];
  while (in.read(block, sizeof block) || in.gcount() > 0) Sha512Update(context, block, in.gcount());
  Sha512Final(context);
  const UpdatePatch& patch = PackageOf(info, kind);
  return SameTextNoCase(patch.hashfunc, "sha512") && SameTextNoCase(context.text, patch.hashvalue) ? path
                                                                                                   : std::wstring();
}
