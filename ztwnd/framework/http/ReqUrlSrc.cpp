/*
 * Fetches a picture into a temporary file, checks it, and renames it to its final name. AsyncReq
 * claims the busy flag, stores the request and starts ReqThread, which works on a copy, runs
 * ReqUrlImag, calls the callback and then clears the flag. SyncReq runs ReqUrlImag directly. The
 * final path travels back through m_param, under m_mutex.
 */
#include "ztwnd/framework/http/ReqUrlSrc.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/gdi/GdiPlus.h"
#include "ztbase/log/Log.h"
#include "ztbase/text/Encoding.h"
#include "ztwnd/framework/http/HttpClient.h"
#include "ztwnd/framework/http/LocalPath.h"

namespace fs = std::filesystem;

namespace {

bool IsServedType(const std::wstring& type) {
  static const wchar_t* const kTypes[] = {L"png", L"PNG", L"jpg", L"JPG", L"jpge", L"JPGE", L"bmp", L"BMP"};
  for (const wchar_t* served : kTypes) {
    if (type == served) return true;
  }
  return false;
}

void LogPictureRefused(int width, int height) {
  if (width == 0) {
    zt_log::CLog::GetInstance().OutputA(PRI_WARN, "ztwnd", "picture download: the answer is no picture");
  } else {
    zt_log::CLog::GetInstance().OutputA(PRI_WARN, "ztwnd", "picture download: %d x %d pixels is past the bound", width,
                                        height);
  }
}

}  // namespace

CReqUrlSrc::~CReqUrlSrc() {
  // Destroying a std::thread that is still joinable ends the program, even if its function has
  // returned.
  if (!m_thread.joinable()) return;
  if (m_thread.get_id() == std::this_thread::get_id()) {
    m_thread.detach();
  } else {
    m_thread.join();
  }
}

int CReqUrlSrc::AsyncReq(ReqParam&& param) {
  bool idle = false;
  // Tests and claims the flag in one step, so of two callers arriving together only one goes on.
  if (!m_bBusy.compare_exchange_strong(idle, true)) return kBusy;
  if (m_thread.joinable()) {
    // The last thread has cleared the flag and is ending (or a caller freed
    // the flag from inside its own callback).
    if (m_thread.get_id() == std::this_thread::get_id()) {
      m_thread.detach();
    } else {
      m_thread.join();
    }
  }
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_param = std::move(param);
    // A path the caller left here must not pass for a result.
    m_param.strFinalPath.clear();
  }
  try {
    m_thread = std::thread(&CReqUrlSrc::ReqThread, this);
  } catch (const std::system_error&) {
    // Without this each later AsyncReq would answer kBusy, as no thread exists to clear the flag.
    m_bBusy = false;
    return kNoThread;
  }
  return kStarted;
}

int CReqUrlSrc::SyncReq(ReqParam param) { return param.nType == 0 ? ReqUrlImag(std::move(param)) : kFailed; }

ReqParam CReqUrlSrc::GetParam() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_param;
}

void CReqUrlSrc::SetBusyFlag(bool busy) { m_bBusy = busy; }

void CReqUrlSrc::ReqThread(CReqUrlSrc* self) {
  // Working on a copy leaves the mutex free during the download, so GetParam does not wait for it.
  ReqParam request = self->GetParam();
  const int result = request.nType == 0 ? self->ReqUrlImag(std::move(request)) : kFailed;
  // A fresh copy: it holds the final path when the file was written.
  ReqParam done = self->GetParam();
  if (done.callback) done.callback(result, done.strFinalPath);
  self->m_bBusy = false;
}

int CReqUrlSrc::ReqUrlImag(ReqParam param) {
  if (param.nType != 0) return kFailed;
  // The type is all that follows the last dot: "head.png" gives "png", but "head.png?v=2" gives
  // "png?v=2" and is refused.
  const size_t dot = param.strUrl.rfind(L'.');
  if (dot == std::wstring::npos) return kFailed;
  const std::wstring type = param.strUrl.substr(dot + 1);
  if (!IsServedType(type)) return kFailed;

  // The caller's folder and base name; the URL gives only the ending.
  const fs::path requested = ztwnd_http::LocalPath(param.strLocalPath);
  const std::wstring folder = zt::Utf8ToWide(requested.parent_path().string());
  std::wstring base = zt::Utf8ToWide(requested.filename().string());
  // A request for "pics\head.tmp" with a URL ending in ".png" becomes "pics/head.png".
  if (const size_t end = base.rfind(L'.'); end != std::wstring::npos) base.erase(end);
  if (!folder.empty() && !IsDirExist(folder)) CreateMultipleDirectory(folder);
  const std::wstring finalPath = (folder.empty() ? L"" : folder + L"/") + base + L"." + type;

  // gdk-pixbuf knows a picture by its bytes, not by its name.
  const std::wstring part = finalPath + L".part";
  const fs::path partFile = ztwnd_http::LocalPath(part);
  std::error_code ec;
  CHttpClient client;
  client.SetLimits(kMaxPictureBytes, kPictureTime);
  int width = 0;
  int height = 0;
  const bool fetched = client.Get(param.strUrl, part) == CHttpClient::kDone && IsFileExist(part);
  // Evaluated left to right: the picture's header is read only after a complete fetch, and its
  // sides are compared only once they are known.
  if (!fetched || !zt::gdi::ReadImageSize(partFile.string(), width, height) || width > kMaxPictureSide ||
      height > kMaxPictureSide) {
    if (fetched) LogPictureRefused(width, height);
    fs::remove(partFile, ec);
    return kFailed;
  }
  // The rename replaces an existing file of that name, so until this step the old picture is
  // untouched.
  fs::rename(partFile, ztwnd_http::LocalPath(finalPath), ec);
  if (ec) {
    fs::remove(partFile, ec);
    return kFailed;
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  m_param.strFinalPath = finalPath;
  return kWritten;
}

int CReqUrlSrc::IsFileExist(const std::wstring& path) {
  const fs::path file = ztwnd_http::LocalPath(path);
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return 0;
  // Opening the file tests that it can be read, not just that it is there.
  return std::ifstream(file, std::ios::binary).is_open() ? 1 : 0;
}

int CReqUrlSrc::IsDirExist(const std::wstring& path) {
  std::error_code ec;
  return fs::is_directory(ztwnd_http::LocalPath(path), ec) ? 1 : 0;
}

int CReqUrlSrc::CreateMultipleDirectory(const std::wstring& path) {
  const fs::path folder = ztwnd_http::LocalPath(path);
  std::error_code ec;
  if (fs::exists(folder, ec)) return 1;
  fs::create_directories(folder, ec);
  return !ec && fs::is_directory(folder, ec) ? 1 : 0;
}
