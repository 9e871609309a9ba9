// The key fetch against the simulator's key service: the request it makes,
// what each kind of answer gives, and the addresses it refuses to ask.
#include "ztwnd/trade/TradeKey.h"

#include <gtest/gtest.h>

#include "ztbase/text/Encoding.h"
#include "ztwnd/framework/http/tests/HttpTesting.h"

namespace {

TEST(TradeKeyUrl, OnlyHttpsOrThisMachineIsAsked) {
  const struct {
    const char* url;
    bool safe;
  } cases[] = {
      {"https://keys.example.com/trade/key", true},
      {"HTTPS://keys.example.com:8443/key", true},
      {"http://127.0.0.1:17080/trade/key", true},
      {"http://localhost/trade/key", true},
      {"http://[::1]:8080/key", true},
      {"http://127.1.2.3/key", true},
      {"http://keys.example.com/trade/key", false},
      {"http://127.0.0.1.example.com/key", false},
      {"http://example.com@evil.test/key", false},
      {"http://localhost.evil.test/key", false},
      {"ftp://127.0.0.1/key", false},
      {"127.0.0.1/key", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSafeKeyUrl(c.url), c.safe) << c.url;
}

class TradeKeyTest : public zt_http_test::SimWebTest {
 protected:
  // Each fetch gets a client of its own, so no connection state carries over from one answer to
  // the next.
  TradeKeyReply Fetch(const std::wstring& token = L"tok123") {
    CHttpClient http;
    return FetchTradeKey(http, sim_->WebRoot() + "/trade/key", token);
  }
};

// The token travels in the query string, which is why the target is compared whole and the body
// must stay empty.
TEST_F(TradeKeyTest, ThePostCarriesTheTokenAndAnEmptyBody) {
  Answer("/trade/key", 200,
         R"({"code":0,"message":"成功","result":{"key":"0123456789abcdef","ivParameter":"fedcba9876543210"}})");
  const TradeKeyReply reply = Fetch();
  EXPECT_EQ(reply.status, TradeKeyReply::kOk);
  EXPECT_EQ(reply.key, "0123456789abcdef");
  EXPECT_EQ(reply.iv, "fedcba9876543210");
  const ztsim::http::WebRequest request = LastRequest();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/trade/key?token=tok123");
  EXPECT_TRUE(request.body.empty());
}

// A missing "code" counts as success as long as the result is complete, but a "code" that is there
// must be the number 0: the string "0" is a refusal. An empty key or ivParameter is treated like a
// missing one, and a result that is not an object gives kNoKey. The message is expected only with
// a refusal.
TEST_F(TradeKeyTest, EachKindOfAnswer) {
  const struct {
    const char* body;
    TradeKeyReply::Status status;
    const wchar_t* message;
  } cases[] = {
      {"not json", TradeKeyReply::kNotJson, L""},
      {"[1,2]", TradeKeyReply::kNotJson, L""},
      {R"({"result":{"key":"k","ivParameter":"v"}})", TradeKeyReply::kOk, L""},
      {R"({"code":1,"message":"令牌无效"})", TradeKeyReply::kRefused, L"令牌无效"},
      {R"({"code":"0","message":"怪"})", TradeKeyReply::kRefused, L"怪"},
      {R"({"code":0})", TradeKeyReply::kNoKey, L""},
      {R"({"code":0,"result":"x"})", TradeKeyReply::kNoKey, L""},
      {R"({"code":0,"result":{"key":"k"}})", TradeKeyReply::kNoIv, L""},
      {R"({"code":0,"result":{"key":"","ivParameter":"v"}})", TradeKeyReply::kNoKey, L""},
      {R"({"result":{"key":"k","ivParameter":""}})", TradeKeyReply::kNoIv, L""},
  };
  for (const auto& c : cases) {
    // Set anew before each fetch, so that every row meets its own body at the same path.
    Answer("/trade/key", 200, c.body);
    const TradeKeyReply reply = Fetch();
    EXPECT_EQ(reply.status, c.status) << c.body;
    EXPECT_EQ(reply.message, c.message) << c.body;
  }
}

// No answer is prepared here, so the simulator's own key service replies, and it refuses a token
// it does not know.
TEST_F(TradeKeyTest, ARealQuoteTokenIsUnknownToTheServiceWithoutALogin) {
  const TradeKeyReply reply = Fetch(L"never-logged-in");
  EXPECT_EQ(reply.status, TradeKeyReply::kRefused);
  EXPECT_EQ(reply.message, L"令牌无效");
}

TEST(TradeKeyFetch, AnAddressInTheClearIsNotAsked) {
  CHttpClient http;
  // A black-hole address: asking it would hang for the whole time-out.
  http.SetTimeouts(std::chrono::milliseconds(200), std::chrono::milliseconds(200));
  const TradeKeyReply reply = FetchTradeKey(http, "http://192.0.2.1/trade/key", L"tok");
  EXPECT_EQ(reply.status, TradeKeyReply::kUnsafeUrl);
}

}  // namespace
