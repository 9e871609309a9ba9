// CReqUrlSrc: downloads one picture from a URL into a local file, on a thread
// of its own (AsyncReq) or on the caller's (SyncReq), through CHttpClient.
//
// Only the URL's type ("png", "jpg", "jpge", "bmp", in either case) is taken
// from the URL: the file goes into the caller's folder under the caller's
// base name, with that type as its ending. Missing folders are made.
// A picture is bounded in bytes, in the pixels its header declares and in
// its whole time; it is written beside its file first and takes the file's
// name only once it passes, so a refused one leaves the old file as it was.
//
// Threading: AsyncReq, GetParam and SetBusyFlag may be called from any
// thread; the current request is guarded. The callback runs on the download
// thread, after the file is closed and before the downloader turns idle (an
// AsyncReq from inside it gives -1): it must not touch a window, only copy
// what it needs and post it to one (zt::win::PostOwned). The destructor
// waits for a running download; it must not be called from the callback.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "ztwnd/ZtWndExport.h"

struct ReqParam {
  // (result, final file path): 1 written, -2 failed.
  std::function<void(int, std::wstring&)> callback;
  int nType = 0;  // 0: a picture, the only kind served
  std::wstring strUrl;
  std::wstring strLocalPath;  // as requested
  std::wstring strFinalPath;  // set by the downloader once the file is written
};

class ZTWND_API CReqUrlSrc {
 public:
  static constexpr int kWritten = 1;
  static constexpr int kStarted = 4;
  static constexpr int kBusy = -1;
  static constexpr int kFailed = -2;
  static constexpr int kNoThread = 2;

  // An account picture is a few hundred pixels a side.
  static constexpr std::uint64_t kMaxPictureBytes = 4 * 1024 * 1024;
  static constexpr int kMaxPictureSide = 2048;
  static constexpr std::chrono::milliseconds kPictureTime{60000};

  CReqUrlSrc() = default;
  ~CReqUrlSrc();
  CReqUrlSrc(const CReqUrlSrc&) = delete;
  CReqUrlSrc& operator=(const CReqUrlSrc&) = delete;

  // -1 while a download runs; else takes the request and starts its thread:
  // 4 started, 2 when no thread could be started.
  int AsyncReq(ReqParam&& param);
  // Downloads on the caller's thread: 1 or -2; no callback, the busy flag
  // untouched.
  int SyncReq(ReqParam param);
  ReqParam GetParam() const;
  void SetBusyFlag(bool busy);

 private:
  static void ReqThread(CReqUrlSrc* self);
  int ReqUrlImag(ReqParam param);
  static int IsFileExist(const std::wstring& path);
  static int IsDirExist(const std::wstring& path);
  static int CreateMultipleDirectory(const std::wstring& path);

  std::atomic<bool> m_bBusy{false};
  mutable std::mutex m_mutex;  // guards m_param
  ReqParam m_param;
  std::thread m_thread;  // the last download thread, joined before the next starts
};
