// The update packages a signed description names: where each one is stored
// in the update folder, its download, and the check of its SHA-512 digest.
// Threading: callable from any thread (the download dialog's worker calls
// the download, the UI thread the check); nothing here touches a window.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/http/HttpClient.h"
#include "ztwnd/shell/UpdateCheck.h"

enum UpdatePackageKind { Partial = 1, Complete = 2 };

ZTWND_API const UpdatePatch& PackageOf(const UpdateInfo& info, int kind);

// The file name of a package address: after its last '\', else after its
// last '/'. Empty when there is neither, or when the name is no safe file
// name (".", "..", or holding a control character).
ZTWND_API std::string PackageFileName(const std::string& url);

// The package's path in the update folder, empty when it has no safe name.
ZTWND_API std::wstring PackagePath(const UpdateInfo& info, int kind);

// A package may take no more bytes than the description announces (this
// many when it announces none) and no longer than this.
inline constexpr std::uint64_t kMaxUnannouncedPackageBytes = 1ull << 30;
inline constexpr std::chrono::milliseconds kPackageDownloadTime{30 * 60 * 1000};

// The bytes the description announces for the package ("size", decimal
// digits), or 0 when it announces none.
ZTWND_API std::uint64_t AnnouncedSize(const UpdatePatch& patch);

// Downloads the package of that kind of the description file into the
// update folder, within its bounds (ended early by `cancel`); false on an
// untrusted address, a bad name or a failure. A package whose digest does
// not match is not kept.
ZTWND_API bool DownloadPackage(int kind, const CHttpClient::FileProgress& progress,
                               const std::atomic<bool>* cancel = nullptr);

// The package's path when it is present and its digest matches the
// description's (the digest named "sha512", compared without regard to
// case), else empty.
ZTWND_API std::wstring VerifyPackage(int kind);
