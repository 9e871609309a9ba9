// CReqUrlSrc against the simulator's web side and a listener that never
// answers (a download held until the test closes it).
#include "ztwnd/framework/http/ReqUrlSrc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/base/testing/TestSupport.h"
#include "ztbase/text/Encoding.h"
#include "ztwnd/framework/http/tests/HttpTesting.h"

namespace {

// The CRC-32 that PNG chunks carry, worked out bit by bit from the low end.
std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xffffffffu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    // The subtraction turns the low bit into a mask: 1 gives 0xffffffff and applies the
    // polynomial, 0 gives 0 and leaves only the shift.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string BigEndian(std::uint32_t value) {
  // A width of 64 becomes the bytes 00 00 00 40.
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

std::string Chunk(const std::string& type, const std::string& data) {
  const std::string body = type + data;
  // The length counts the data alone, while the checksum covers the type and the data.
  return BigEndian(static_cast<std::uint32_t>(data.size())) + body + BigEndian(Crc32(body));
}

// The start of a PNG up to its first data chunk: enough to declare its size.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
  // The lengths are passed explicitly because the second literal holds zero bytes, at which a
  // plain conversion would stop. IHDR gets 4 + 4 + 5 = 13 bytes.
  return std::string("\x89PNG\r\n\x1a\n", 8) +
         Chunk("IHDR", BigEndian(width) + BigEndian(height) + std::string("\x08\x02\0\0\0", 5)) + Chunk("IDAT", "");
}

class ReqUrlSrcTest : public zt_http_test::SimWebTest {
 protected:
  // What the callback saw, filled on the download thread.
  struct Outcome {
    // Guards the fields below. Once Called has returned true under this lock, the callback's
    // writes are visible and the tests read the fields without it.
    std::mutex mutex;
    bool called = false;
    int result = 0;
    std::wstring path;
    std::thread::id thread;
    int nestedAsync = 0;
  };

  ReqParam Request(const std::wstring& url, const std::string& localPath, Outcome* outcome = nullptr,
                   CReqUrlSrc* nested = nullptr) {
    ReqParam param;
    param.strUrl = url;
    param.strLocalPath = zt::Utf8ToWide(localPath);
    if (outcome != nullptr) {
      // Runs on the download thread with plain pointers, so the outcome and the nested downloader
      // must outlive the callback.
      param.callback = [outcome, nested](int result, std::wstring& path) {
        // The nested request is tried before the lock is taken, so the mutex is not held during a
        // call into the downloader.
        const int nestedResult = nested != nullptr ? nested->AsyncReq(ReqParam{}) : 0;
        std::lock_guard<std::mutex> lock(outcome->mutex);
        outcome->result = result;
        outcome->path = path;
        outcome->thread = std::this_thread::get_id();
        outcome->nestedAsync = nestedResult;
        outcome->called = true;
      };
    }
    return param;
  }

  static bool Called(Outcome& outcome) {
    std::lock_guard<std::mutex> lock(outcome.mutex);
    return outcome.called;
  }

  // A valid header for 64 x 64 pixels followed by 3000 filler bytes: it declares a size but holds
  // no real image data.
  const std::string png_ = PngHeader(64, 64) + std::string(3000, '\x07');
};

TEST_F(ReqUrlSrcTest, WritesTheFileWithTheUrlsTypeAndReportsItOffTheCallingThread) {
  Answer("/img/head.png", 200, png_);
  CReqUrlSrc downloader;
  Outcome outcome;
  const std::string dir = zt_test::TempDir();
  // The local name ends in .jpg and the URL in .png; the saved file is expected under the URL's
  // type. Passing the downloader as `nested` makes the callback try a further request on it.
  ASSERT_EQ(downloader.AsyncReq(Request(Url("/img/head.png"), dir + "demo.jpg", &outcome, &downloader)), 4);
  ASSERT_TRUE(zt_test::WaitUntil([&] { return Called(outcome); }));

  const std::string written = dir + "demo.png";
  EXPECT_EQ(outcome.result, 1);
  EXPECT_EQ(outcome.path, zt::Utf8ToWide(written));
  EXPECT_NE(outcome.thread, std::this_thread::get_id());
  EXPECT_EQ(outcome.nestedAsync, -1);  // still busy inside the callback
  EXPECT_EQ(zt_test::ReadFile(written), png_);
  EXPECT_FALSE(zt_test::FileExists(dir + "demo.jpg"));
}

TEST_F(ReqUrlSrcTest, ASecondRequestWhileOneRunsIsRefused) {
  zt_http_test::SilentListener held;
  CReqUrlSrc downloader;
  Outcome outcome;
  const std::string dir = zt_test::TempDir();
  // The listener never answers, so the downloader is sure to be busy when the second request
  // comes.
  ASSERT_EQ(downloader.AsyncReq(Request(held.Url("/a.png"), dir + "a.png", &outcome)), 4);
  Outcome second;
  EXPECT_EQ(downloader.AsyncReq(Request(Url("/img/user/demo.jpg"), dir + "b.jpg", &second)), -1);
  // A refused request must not replace the parameters of the running one.
  EXPECT_EQ(downloader.GetParam().strUrl, held.Url("/a.png"));

  // Closing before the connection is in could make it a refused connection instead of a reset one.
  ASSERT_TRUE(zt_test::WaitUntil([&] { return held.Connected(); }));
  held.Close();  // the held connection is reset
  ASSERT_TRUE(zt_test::WaitUntil([&] { return Called(outcome); }));
  EXPECT_EQ(outcome.result, -2);
  EXPECT_EQ(outcome.path, L"");
  EXPECT_FALSE(Called(second));
  EXPECT_FALSE(zt_test::FileExists(dir + "a.png"));
}

TEST_F(ReqUrlSrcTest, RefusesOtherTypesBeforeAnyTraffic) {
  zt_http_test::SilentListener listener;
  const std::string dir = zt_test::TempDir();
  CReqUrlSrc downloader;
  // In turn: another type, a query after the type, no type at all, and a type in mixed case.
  for (const char* path : {"/head.gif", "/head.png?v=2", "/head", "/head.Png"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(downloader.SyncReq(Request(listener.Url(path), dir + "new/head.jpg")), -2);
  }
  ReqParam otherKind = Request(listener.Url("/head.png"), dir + "new/head.jpg");
  // The URL and path would be acceptable here; only nType stands in the way.
  otherKind.nType = 1;
  EXPECT_EQ(downloader.SyncReq(otherKind), -2);
  // No connection and no "new" folder show that the refusal comes before both the network and the
  // disk.
  EXPECT_FALSE(listener.Connected());
  EXPECT_FALSE(zt_test::FileExists(dir + "new"));
}

TEST_F(ReqUrlSrcTest, MakesMissingNestedFoldersWrittenEitherWay) {
  const std::string dir = zt_test::TempDir();
  CReqUrlSrc downloader;
  for (const std::string& path : {dir + "a\\b\\head.jpg", dir + "c/d/head.jpg"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(downloader.SyncReq(Request(Url("/img/user/demo.jpg"), path)), 1);
    std::string written = path;
    // The path is expected back with forward slashes: "a\b\head.jpg" is reported and written as
    // "a/b/head.jpg".
    for (char& c : written) c = c == '\\' ? '/' : c;
    EXPECT_EQ(downloader.GetParam().strFinalPath, zt::Utf8ToWide(written));
    EXPECT_EQ(zt_test::ReadFile(written), zt_test::ReadFile(zt_test::SourceDir() + "sim/web/img/user/demo.jpg"));
  }
}

TEST_F(ReqUrlSrcTest, AnErrorPageIsNoPicture) {
  Answer("/img/absent.jpg", 500, "server error");
  const std::string path = zt_test::TempDir() + "head.jpg";
  CReqUrlSrc downloader;
  Outcome outcome;
  ASSERT_EQ(downloader.AsyncReq(Request(Url("/img/absent.jpg"), path, &outcome)), 4);
  ASSERT_TRUE(zt_test::WaitUntil([&] { return Called(outcome); }));
  EXPECT_EQ(outcome.result, -2);
  EXPECT_FALSE(zt_test::FileExists(path));
}

TEST_F(ReqUrlSrcTest, APictureTooLargeInBytesOrPixelsIsRefusedAndTheOldOneKept) {
  // Heads the overlong body, which thus starts as a real picture and exceeds kMaxPictureBytes by
  // exactly this file's size.
  const std::string jpeg = zt_test::ReadFile(zt_test::SourceDir() + "sim/web/img/user/demo.jpg");
  // The bound is inclusive: this side passes and one pixel more fails. The failing cases keep the
  // other side at 16, so just one dimension is over.
  const int side = CReqUrlSrc::kMaxPictureSide;
  struct Case {
    const char* what;
    std::string body;
    int result;
  };
  const Case cases[] = {
      {"a picture at the bound", PngHeader(side, side), 1},
      {"wider than the bound", PngHeader(side + 1, 16), -2},
      {"taller than the bound", PngHeader(16, side + 1), -2},
      {"longer than the bound", jpeg + std::string(CReqUrlSrc::kMaxPictureBytes, '\0'), -2},
      {"no picture at all", "<html>moved</html>", -2},
  };
  const std::string dir = zt_test::TempDir();
  const std::string path = dir + "head.png";
  CReqUrlSrc downloader;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written anew for each case, since an accepted picture replaces it.
    ASSERT_TRUE(zt_test::WriteFile(path, "the old picture"));
    Answer("/img/head.png", 200, c.body);
    EXPECT_EQ(downloader.SyncReq(Request(Url("/img/head.png"), path)), c.result);
    EXPECT_EQ(zt_test::ReadFile(path), c.result == 1 ? c.body : "the old picture");
    // Neither outcome may leave the partial file behind.
    EXPECT_FALSE(zt_test::FileExists(path + ".part"));
  }
}

// The download thread writes the final path while this thread reads the request.
TEST_F(ReqUrlSrcTest, GetParamDuringADownloadIsSafe) {
  const std::string dir = zt_test::TempDir();
  CReqUrlSrc downloader;
  for (int round = 0; round < 5; ++round) {
    // The retries below share this outcome, which works because a refused request does not run its
    // callback.
    Outcome outcome;
    const std::string path = dir + "round" + std::to_string(round) + ".jpg";
    // The last round's thread may still be clearing its flag.
    ASSERT_TRUE(zt_test::WaitUntil(
        [&] { return downloader.AsyncReq(Request(Url("/img/user/demo.jpg"), path, &outcome)) == 4; }));
    while (!Called(outcome)) (void)downloader.GetParam();
    EXPECT_EQ(downloader.GetParam().strFinalPath, zt::Utf8ToWide(path));
  }
}

TEST_F(ReqUrlSrcTest, TheDestructorWaitsForARunningDownload) {
  zt_http_test::SilentListener held;
  // Declared outside the inner block, because the callback writes to it while the downloader is
  // being destroyed.
  Outcome outcome;
  std::thread closer;
  {
    CReqUrlSrc downloader;
    ASSERT_EQ(downloader.AsyncReq(Request(held.Url("/a.png"), zt_test::TempDir() + "a.png", &outcome)), 4);
    ASSERT_TRUE(zt_test::WaitUntil([&] { return held.Connected(); }));
    // Frees the held connection only after 100 ms, when the main thread should already be inside
    // the downloader's destructor at the end of the block.
    closer = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      held.Close();
    });
  }
  // There is no waiting here on purpose: a destructor that returned early would leave the callback
  // not yet called.
  EXPECT_TRUE(Called(outcome));
  closer.join();
}

}  // namespace
