// CHttpClient against the simulator's web side, loopback listeners of the
// test's own and an HTTPS server with a CA made for the test.
#include "ztwnd/framework/http/HttpClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/testing/TestSupport.h"
#include "ztbase/text/Encoding.h"
#include "ztwnd/framework/http/tests/HttpTesting.h"

namespace {

using zt_http_test::RawReply;

// Adds nothing to its base; it gives these tests their suite name.
class HttpClientTest : public zt_http_test::SimWebTest {};

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// One chunk of a chunked body: the size in hexadecimal, a line break, the bytes, a line break.
// 1000 bytes begin with "3e8". The closing "0" chunk is left to the caller.
std::string Chunk(const std::string& bytes) {
  char size[16];
  std::snprintf(size, sizeof size, "%zx\r\n", bytes.size());
  return size + bytes + "\r\n";
}

// ---- Text answers ------------------------------------------------------------------

struct TextCase {
  const char* name;
  // Written out whole so that a case can break the protocol, for instance by announcing more than
  // it sends.
  std::string raw;  // the whole reply; empty: `status` and `body` through the server
  int status;
  std::string body;
  int result;
  std::wstring text;
};

// One client runs all cases against one path, so each request also shows that the case before it,
// failed or not, left the client usable.
TEST_F(HttpClientTest, TextAnswers) {
  // The character takes 3 bytes and 1024 is 341 times 3 plus 1, so the first piece ends one byte
  // into a character. Decoding piece by piece would spoil it.
  const std::string gold = Repeat("金", 1000);  // 3000 bytes, characters split across pieces
  const std::wstring wideGold = zt::Utf8ToWide(gold);
  const std::string zipped = zt_http_test::Gzip(gold);
  // Stands as the third piece of the zero byte case. The second piece is "y", the zero and 1022
  // times "z", 1024 bytes in all, of which only "y" is kept; these 100 bytes must follow it
  // untouched.
  const std::string tail = Repeat("w", 100);
  const std::vector<TextCase> cases = {
      {"plain", "", 200, gold, 0, wideGold},
      {"chunked",
       RawReply("200 OK", {"Transfer-Encoding: chunked"},
                Chunk(gold.substr(0, 1000)) + Chunk(gold.substr(1000)) + "0\r\n\r\n"),
       0, "", 0, wideGold},
      {"gzip",
       RawReply("200 OK", {"Content-Encoding: gzip", "Content-Length: " + std::to_string(zipped.size())}, zipped), 0,
       "", 0, wideGold},
      {"error page", "", 404, "no such page", 0, L"no such page"},
      // A zero byte ends its 1024-byte piece only.
      {"zero byte", "", 200, std::string(1024, 'x') + std::string("y\0z", 3) + std::string(1021, 'z') + tail, 0,
       std::wstring(1024, L'x') + L"y" + std::wstring(100, L'w')},
      {"body shorter than its length", RawReply("200 OK", {"Content-Length: 100"}, "only ten.."), 0, "", 1, L""},
      {"closed mid-chunk", RawReply("200 OK", {"Transfer-Encoding: chunked"}, "3e8\r\nonly ten.."), 0, "", 1, L""},
      {"redirect followed",
       RawReply("307 Temporary Redirect", {"Location: /trade/key?token=none", "Content-Length: 0"}, ""), 0, "", 0,
       L"{\"code\":1,\"message\":\"令牌无效\"}"},
      {"redirect to file:", RawReply("302 Found", {"Location: file:///etc/hostname", "Content-Length: 0"}, ""), 0, "",
       1, L""},
      {"redirect loop", RawReply("302 Found", {"Location: /loop", "Content-Length: 0"}, ""), 0, "", 1, L""},
  };
  CHttpClient client;
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.raw.empty()) {
      Answer("/loop", c.status, c.body);
    } else {
      AnswerRaw("/loop", c.raw);
    }
    // Old text in the argument shows that a failed request empties it rather than leaving it.
    std::wstring answer = L"stale";
    EXPECT_EQ(client.Post(Url("/loop"), L"", answer), c.result);
    EXPECT_EQ(answer, c.text);
  }
}

TEST_F(HttpClientTest, RefusesOtherSchemesAndBadAddressesWithoutTraffic) {
  // Listens only to prove that nothing connects; the addresses that carry its port would reach it
  // if they were tried.
  zt_http_test::SilentListener listener;
  const std::wstring port = std::to_wstring(listener.Port());
  // The ftp and file addresses may parse and then fail on their scheme. The others fail as
  // addresses: one has no scheme, one an unclosed bracket, and one is empty.
  const std::vector<std::wstring> urls = {
      L"ftp://127.0.0.1:" + port + L"/x",
      L"file:///etc/hostname",
      L"127.0.0.1:" + port + L"/x",
      L"http://[127.0.0.1:" + port + L"/x",
      L"",
  };
  CHttpClient client;
  for (const std::wstring& url : urls) {
    SCOPED_TRACE(zt::WideToUtf8(url));
    std::wstring answer = L"stale";
    EXPECT_EQ(client.Post(url, L"", answer), 1);
    EXPECT_EQ(answer, L"");
  }
  // Asked once after the loop, so it covers every address above.
  EXPECT_FALSE(listener.Connected());
}

TEST_F(HttpClientTest, SendsTheUserAgentAndHeadersInOrderAndTheBodyAsUtf8) {
  CHttpClient client;
  std::wstring answer;
  // The body holds a character outside ASCII, so the comparison below proves the conversion to
  // UTF-8 and not just a copy.
  ASSERT_EQ(client.Post(Url("/trade/key?token=none"), L"名=金&x=1", answer), 0);
  const ztsim::http::WebRequest request = LastRequest();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.body, "名=金&x=1");
  std::vector<std::string> ours;
  for (const auto& [name, value] : request.headers) {
    if (name == "User-Agent") {
      EXPECT_EQ(value, CHttpClient::kUserAgent);
    }
    // Only the headers the client sets itself are gathered, so lines libcurl adds, such as Host,
    // do not disturb the check of the order. A second Accept-Encoding line would show up as an
    // extra entry.
    if (name == "Accept" || name == "Accept-Language" || name == "Content-Type" || name == "Accept-Encoding") {
      ours.push_back(name + ": " + value);
    }
  }
  EXPECT_EQ(ours, (std::vector<std::string>{"Accept: *,*/*", "Accept-Language: zh-cn",
                                            "Content-Type: application/x-www-form-urlencoded",
                                            "Accept-Encoding: gzip, deflate"}));
}

// One client through a time-out and a refusal, then a request that works.
TEST_F(HttpClientTest, TimesOutOnASilentServerAndWorksAfterFailures) {
  zt_http_test::SilentListener silent;
  CHttpClient client;
  // 1000 ms is the shortest stall bound the client can keep, since it counts whole seconds.
  client.SetTimeouts(std::chrono::milliseconds(500), std::chrono::milliseconds(1000));
  std::wstring answer = L"stale";
  EXPECT_EQ(client.Post(silent.Url("/x"), L"", answer), 2);
  EXPECT_EQ(answer, L"");
  const std::wstring refused = L"http://127.0.0.1:" + std::to_wstring(zt_http_test::RefusedPort()) + L"/x";
  // A refused connection must give 1, not the 2 of a time-out, although the same short bounds are
  // still set.
  EXPECT_EQ(client.Post(refused, L"", answer), 1);
  Answer("/after", 200, "fine");
  EXPECT_EQ(client.Post(Url("/after"), L"", answer), 0);
  EXPECT_EQ(answer, L"fine");
}

// ---- Answers into files ------------------------------------------------------------

TEST_F(HttpClientTest, GetStoresTheBytesUnchanged) {
  const std::string path = zt_test::TempDir() + "demo.jpg";
  CHttpClient client;
  ASSERT_EQ(client.Get(Url("/img/user/demo.jpg"), zt::Utf8ToWide(path)), 0);
  const std::string expected = zt_test::ReadFile(zt_test::SourceDir() + "sim/web/img/user/demo.jpg");
  // Guards the test itself: the picture must be longer than one 1024-byte piece, so that cutting
  // at zero bytes, as text mode does, would have room to show.
  ASSERT_GT(expected.size(), 1024u);
  EXPECT_EQ(zt_test::ReadFile(path), expected);
}

// Progress in file mode: bytes written so far, rising to the whole body, and
// the announced length only when there is one. Also the agent of our own.
TEST_F(HttpClientTest, FileProgressReportsBytesAndTheAnnouncedLength) {
  // Longer than the 16384 bytes libcurl hands over at once by default, so the progress function is
  // called several times per body.
  const std::string body(70000, 'p');
  const std::string path = zt_test::TempDir() + "package.bin";
  struct Case {
    const char* name;
    std::string raw;
    std::optional<std::uint64_t> announced;
  };
  const std::vector<Case> cases = {
      {"sized", RawReply("200 OK", {"Content-Length: 70000"}, body), 70000},
      {"chunked", RawReply("200 OK", {"Transfer-Encoding: chunked"}, Chunk(body) + "0\r\n\r\n"), std::nullopt},
  };
  CHttpClient client;
  client.SetUserAgent("test");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint64_t> written;
    bool announcedRight = true;
    // The function refers to locals of this loop round while the client outlives them. It must be
    // replaced before the next request, which the next round does, and the empty function after
    // the loop.
    client.SetFileProgress([&](std::uint64_t soFar, std::optional<std::uint64_t> announced) {
      written.push_back(soFar);
      announcedRight = announcedRight && announced == c.announced;
    });
    AnswerRaw("/package.bin", c.raw);
    ASSERT_EQ(client.Get(Url("/package.bin"), zt::Utf8ToWide(path)), 0);
    ASSERT_FALSE(written.empty());
    EXPECT_TRUE(std::is_sorted(written.begin(), written.end()));
    // The last report must equal the whole body, so no final piece may go unreported.
    EXPECT_EQ(written.back(), body.size());
    EXPECT_TRUE(announcedRight);
  }
  AnswerRaw("/package.bin", RawReply("200 OK", {"Content-Length: 2"}, "ok"));
  client.SetFileProgress({});  // turned off again
  ASSERT_EQ(client.Get(Url("/package.bin"), zt::Utf8ToWide(path)), 0);
  for (const auto& [name, value] : LastRequest().headers) {
    if (name == "User-Agent") {
      EXPECT_EQ(value, "test");
    }
  }
}

TEST_F(HttpClientTest, GetLeavesNoFileWhenItFails) {
  struct Case {
    const char* name;
    std::string file;
    // Empty marks the missing folder case. The server then answers with a good reply, so only the
    // failure to create the file can explain the result.
    std::string raw;
  };
  const std::string dir = zt_test::TempDir();
  const std::vector<Case> cases = {
      {"a missing folder", dir + "missing/head.jpg", ""},
      {"a server error page", dir + "error.jpg", RawReply("500 Internal Server Error", {"Content-Length: 4"}, "oops")},
      {"a not-found page", dir + "absent.jpg", RawReply("404 Not Found", {"Content-Length: 4"}, "gone")},
      {"a body cut short", dir + "short.jpg", RawReply("200 OK", {"Content-Length: 5000"}, std::string(3000, 'b'))},
  };
  CHttpClient client;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnswerRaw("/head.jpg", c.raw.empty() ? RawReply("200 OK", {"Content-Length: 3"}, "jpg") : c.raw);
    // An older file of that name goes too.
    if (c.raw.size() > 0) zt_test::WriteFile(c.file, "older");
    EXPECT_EQ(client.Get(Url("/head.jpg"), zt::Utf8ToWide(c.file)), 1);
    EXPECT_FALSE(zt_test::FileExists(c.file));
  }
  // The client itself makes no folders; CReqUrlSrc does that before it calls Get.
  EXPECT_FALSE(zt_test::FileExists(dir + "missing"));
}

// ---- HTTPS -------------------------------------------------------------------------

class HttpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zt_http_test::KeepProxyOffLoopback();
    // A fatal failure in SetUp keeps the test body from running against servers that did not
    // start.
    ASSERT_TRUE(servers_.Ready());
  }
  zt_http_test::HttpsServers servers_{zt_test::TempDir()};
};

TEST_F(HttpsTest, ChecksCertificateAndHostName) {
  using S = zt_http_test::HttpsServers;
  struct Case {
    const char* name;
    bool trustCa;
    S::Which server;
    // An address and a name are matched against different kinds of entry in a certificate, so both
    // forms are tried.
    const char* host;
    int result;
  };
  const std::vector<Case> cases = {
      {"the test CA not trusted", false, S::kTrusted, "127.0.0.1", 1},
      {"trusted, by address", true, S::kTrusted, "127.0.0.1", 0},
      {"trusted, by name", true, S::kTrusted, "localhost", 0},
      {"self-signed", true, S::kSelfSigned, "127.0.0.1", 1},
      {"another host's certificate", true, S::kOtherHost, "localhost", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Request reads the variable anew each time, so setting it here, before the call, is enough.
    if (c.trustCa) {
      ::setenv(CHttpClient::kCaFileVariable, servers_.CaFile().c_str(), 1);
    } else {
      ::unsetenv(CHttpClient::kCaFileVariable);
    }
    // A new client for each case: a connection kept from an earlier one could be used again
    // without a fresh check of the certificate.
    CHttpClient client;
    std::wstring answer;
    std::wstring url = servers_.Url(c.server, c.host);
    EXPECT_EQ(client.Request(L"GET", url, L"", answer, false), c.result);
    // A refused certificate must also leave no text behind, not just a failed result.
    EXPECT_EQ(answer, c.result == 0 ? L"secure ok" : L"");
  }
}

}  // namespace
