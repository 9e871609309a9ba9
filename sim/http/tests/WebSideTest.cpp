// The simulator's web side over real sockets: the key service against a
// quote login, the external-account flow, the account pictures, the update
// release checked with openssl and sha512sum, the upload receiver, every
// page of the shipped urlCfg.json under both prefixes, and the scripted
// answer.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/base/testing/TestSupport.h"
#include "protocol/base.pb.h"
#include "protocol/user.pb.h"
#include "sim/Simulator.h"
#include "sim/http/tests/WebClient.h"
#include "sim/tests/SimFixture.h"
#include "sim/tests/TestClient.h"

namespace {

using simtest::Fetch;
using simtest::WebReply;

// Each test starts a simulator of its own, so logins, the request journal and scripted answers do
// not carry over from one test to the next.
class WebSideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The small test market, with the shipped accounts and their pictures.
    ztsim::SimOptions options = simtest::TestOptions();
    options.accountsFile = zt_test::SourceDir() + "sim/data/accounts.json";
    sim_ = simtest::StartSim(options);
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with port 0.
    ASSERT_NE(sim_->WebPort(), 0);
  }

  uint16_t Port() const { return sim_->WebPort(); }

  // A reply that is no object is reported with its status and text, but the document is still
  // returned. The callers index it at once, and rapidjson's operator[] expects an object that has
  // the member.
  rapidjson::Document Json(const WebReply& reply) {
    rapidjson::Document doc;
    doc.Parse(reply.body.c_str(), reply.body.size());
    EXPECT_TRUE(doc.IsObject()) << reply.status << " " << reply.body;
    return doc;
  }

  // A quote login through the test client; the reply's record.
  ztproto::UserLoginRsp QuoteLogin(const std::string& user, const std::string& password) {
    // The client lives only as long as this call, so the tests use the returned token and cookie
    // after the login's client object is gone.
    simtest::TestClient client;
    EXPECT_TRUE(client.Connect(sim_->QuotePort()));
    EXPECT_TRUE(client.SendLogin(1, user, password));
    ztproto::UserLoginRsp rsp;
    auto reply = client.ReadFor(1, ztproto::Msg_UserLoginRsp);
    EXPECT_TRUE(reply && simtest::ParseInner(*reply, rsp));
    return rsp;
  }

  // Gives the first element with the key, or an empty string when there is none; a caller that
  // needs the value has to check for empty.
  static std::string Element(const ztproto::UserLoginRsp& rsp, const std::string& key) {
    for (const auto& kv : rsp.result().data().elements()) {
      if (kv.key() == key) return kv.value();
    }
    return {};
  }

  std::unique_ptr<ztsim::Simulator> sim_;
};

// Error output is merged into the result, so a failing tool's message shows up in the comparison.
// The status is what pclose returns, 0 only for a clean exit; when the pipe cannot be opened it is
// left untouched, so callers should start it at a failing value.
std::string RunCommand(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  const int rc = ::pclose(pipe);
  if (status) *status = rc;
  return out;
}

// The href of the anchor with that id, with its character references undone.
std::string LinkById(const std::string& page, const std::string& id) {
  // Finds the anchor only when href directly follows id, separated by one blank; another order of
  // attributes in the page gives an empty link.
  const size_t at = page.find("id=\"" + id + "\" href=\"");
  if (at == std::string::npos) return {};
  // The 12 counts the fixed text around the id: 4 characters of id=" before it and 8 of " href="
  // after it. For "authorise" the address starts 9 + 12 = 21 characters past the match.
  const size_t begin = at + id.size() + 12;
  std::string href = page.substr(begin, page.find('"', begin) - begin);
  for (size_t p; (p = href.find("&amp;")) != std::string::npos;) href.replace(p, 5, "&");
  return href;
}

TEST_F(WebSideTest, KeyServiceAnswersTheTokensOfLoginsOnly) {
  simtest::LogCapture log;
  // The token is issued on the quote port and presented on the web port, so the key service has to
  // know the logins made on the other side.
  const ztproto::UserLoginRsp login = QuoteLogin("demo", "demo123");
  ASSERT_EQ(login.code(), 0);
  const std::string token = login.result().token();

  rapidjson::Document ok = Json(Fetch(Port(), "POST", "/trade/key?token=" + token));
  EXPECT_EQ(ok["code"].GetInt(), 0);
  EXPECT_STREQ(ok["result"]["key"].GetString(), "0123456789abcdef");
  EXPECT_STREQ(ok["result"]["ivParameter"].GetString(), "fedcba9876543210");

  // An empty token, no query at all and an unknown token are refused alike. The refusal is in the
  // JSON code, and without a result member no key goes out with it.
  for (const char* target : {"/trade/key?token=", "/trade/key", "/trade/key?token=0badc0ffee"}) {
    rapidjson::Document refused = Json(Fetch(Port(), "POST", target));
    EXPECT_EQ(refused["code"].GetInt(), 1) << target;
    EXPECT_STREQ(refused["message"].GetString(), "令牌无效") << target;
    EXPECT_FALSE(refused.HasMember("result")) << target;
  }
  // The token is a good one, so it is the verb alone that gets this request refused.
  const WebReply get = Fetch(Port(), "GET", "/trade/key?token=" + token);
  EXPECT_EQ(get.status, 405);
  EXPECT_EQ(get.Header("Allow"), "POST");

  // The journal keeps the request as it came; the log never names the token.
  const auto requests = sim_->WebRequests();
  // back() is the GET just above, which shows that refused requests are journalled too. Another
  // request in between would break the checks below.
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().method, "GET");
  EXPECT_EQ(requests.back().target, "/trade/key?token=" + token);
  EXPECT_NE(log.Text().find("POST /trade/key: 200"), std::string::npos) << log.Text();
  EXPECT_EQ(log.Text().find(token), std::string::npos);
}

TEST_F(WebSideTest, ExternalLoginWaitsUntilTheLinkIsVisitedThenSucceedsOnce) {
  simtest::LogCapture log;
  // The number is above the signed 64-bit maximum of 9223372036854775807 but below 2^64, so an id
  // handled as a signed integer would not survive the round trip.
  const std::string sid = "18446744072255612416";
  const std::string root = sim_->WebRoot();
  // Asking twice shows that a poll neither confirms the id nor uses it up.
  for (int poll = 0; poll < 2; ++poll) {
    rapidjson::Document waiting = Json(Fetch(Port(), "POST", "/cas/result?sid=" + sid));
    EXPECT_EQ(waiting["code"].GetInt(), 1);
    EXPECT_STREQ(waiting["message"].GetString(), "等待确认");
  }
  // The address the client builds for WeChat (the fragment stays in the browser).
  const WebReply page = Fetch(Port(), "GET",
                              "/oauth/weixin?appid=ztsim-weixin&response_type=code&scope=snsapi_login&state=111"
                              "&redirect_uri=" +
                                  root + "/cas/weixin.jsp?data=0_" + sid);
  ASSERT_EQ(page.status, 200) << page.body;
  // Following this link stands for the user's consent. It has to begin with the redirect address
  // and its data value unchanged; rfind with position 0 tests for a prefix, so further parameters
  // may follow.
  const std::string link = LinkById(page.body, "authorise");
  ASSERT_EQ(link.rfind(root + "/cas/weixin.jsp?data=0_" + sid, 0), 0u) << link;
  EXPECT_EQ(Fetch(Port(), "GET", simtest::TargetOf(link)).status, 200);

  rapidjson::Document done = Json(Fetch(Port(), "POST", "/cas/result?sid=" + sid));
  ASSERT_EQ(done["code"].GetInt(), 0);
  const auto& result = done["result"];
  // The id has to be a JSON number and the fields below strings. The types are asserted first
  // because the getters after them rely on them.
  ASSERT_TRUE(result["id"].IsInt64());
  EXPECT_EQ(result["id"].GetInt64(), 100001);
  for (const char* key : {"token", "tgt", "CASCOOKIE", "email", "nickName", "userName", "mobile", "headImgUrl"}) {
    ASSERT_TRUE(result.HasMember(key) && result[key].IsString()) << key;
  }
  EXPECT_STREQ(result["userName"].GetString(), "demo");
  EXPECT_EQ(std::string(result["headImgUrl"].GetString()), root + "/img/user/demo.jpg");
  // Only the flag of the provider the login came through is set; the Weibo login further down sets
  // the other one.
  EXPECT_TRUE(result["isBindingWx"].IsTrue());
  EXPECT_TRUE(result["isBindingWb"].IsFalse());
  EXPECT_TRUE(result["isBindingQq"].IsFalse());
  const std::string token = result["token"].GetString();
  // The external login gets a token different from that of a quote login of the same user, and the
  // key service accepts it just as well.
  EXPECT_NE(token, QuoteLogin("demo", "demo123").result().token());
  EXPECT_EQ(Json(Fetch(Port(), "POST", "/trade/key?token=" + token))["code"].GetInt(), 0);

  // The successful answer used the id up, so the same poll is back to code 1, as if nobody had
  // confirmed.
  EXPECT_EQ(Json(Fetch(Port(), "POST", "/cas/result?sid=" + sid))["code"].GetInt(), 1);
  EXPECT_EQ(Fetch(Port(), "GET", "/cas/result?sid=" + sid).status, 405);
  EXPECT_EQ(log.Text().find(sid), std::string::npos);
  EXPECT_EQ(log.Text().find(token), std::string::npos);

  // Weibo carries the id in its state; a link may name another account.
  const std::string other = "18446744072255619999";
  const WebReply weibo = Fetch(
      Port(), "GET",
      "/oauth/weibo?client_id=ztsim-weibo&response_type=code&redirect_uri=" + root + "/cas/weibo.jsp&state=0_" + other);
  ASSERT_EQ(weibo.status, 200);
  // The visit with an unknown account has to come first: the next line then shows that the failed
  // attempt left the id open for another account.
  EXPECT_EQ(Fetch(Port(), "GET", "/cas/weibo.jsp?code=x&state=0_" + other + "&account=nobody").status, 404);
  EXPECT_EQ(Fetch(Port(), "GET", "/cas/weibo.jsp?code=x&state=0_" + other + "&account=trader").status, 200);
  rapidjson::Document trader = Json(Fetch(Port(), "POST", "/cas/result?sid=" + other));
  ASSERT_EQ(trader["code"].GetInt(), 0);
  EXPECT_STREQ(trader["result"]["userName"].GetString(), "trader");
  EXPECT_TRUE(trader["result"]["isBindingWb"].IsTrue());

  // No redirect address, or one that is no web address, gets no link.
  EXPECT_EQ(Fetch(Port(), "GET", "/oauth/qq?client_id=x&state=0_1").status, 400);
  // The address carries an id in the usual form, so what gets it refused is the scheme and not a
  // lack of data.
  EXPECT_EQ(Fetch(Port(), "GET", "/oauth/qq?client_id=x&redirect_uri=javascript:alert(1)?data=0_1").status, 400);
}

TEST_F(WebSideTest, EveryQuoteAccountHasItsPicture) {
  rapidjson::Document accounts;
  const std::string text = zt_test::ReadFile(zt_test::SourceDir() + "sim/data/accounts.json");
  accounts.Parse(text.c_str());
  ASSERT_TRUE(accounts.IsObject());
  // at() throws for a user missing here, so an account added to accounts.json needs its password
  // in this map as well.
  const std::map<std::string, std::string> passwords = {{"demo", "demo123"}, {"trader", "trader123"}};
  for (const auto& a : accounts["accounts"].GetArray()) {
    const std::string user = a["UserId"].GetString();
    const ztproto::UserLoginRsp login = QuoteLogin(user, passwords.at(user));
    ASSERT_EQ(login.code(), 0) << user;
    EXPECT_EQ(login.result().headimgurl(), sim_->WebRoot() + a["headImgUrl"].GetString());
    const WebReply picture = Fetch(Port(), "GET", simtest::TargetOf(login.result().headimgurl()));
    EXPECT_EQ(picture.status, 200) << user;
    EXPECT_EQ(picture.Header("Content-Type"), "image/jpeg");
    // FF D8 FF is how a JPEG file begins. Looking at the bytes catches a text body sent under the
    // picture's content type.
    EXPECT_EQ(picture.body.substr(0, 3), "\xff\xd8\xff") << user;
  }
  // Fetch sends a target as it stands, so the dotted paths, plain and percent-encoded, reach the
  // server unresolved. They get the same 404 as an unknown name or another extension.
  for (const char* target : {"/img/user/nobody.jpg", "/img/user/../../data/accounts.json",
                             "/img/%2e%2e/pages/help.html", "/img/user/demo.txt"}) {
    EXPECT_EQ(Fetch(Port(), "GET", target).status, 404) << target;
  }
}

TEST_F(WebSideTest, UpdateReleaseIsSignedAndItsDigestsHold) {
  // File names are appended to this directly, so the directory has to end in a slash.
  const std::string dir = zt_test::TempDir();
  auto fetchFile = [&](const std::string& target, const std::string& file) {
    const WebReply reply = Fetch(Port(), "GET", target);
    EXPECT_EQ(reply.status, 200) << target;
    zt_test::WriteFile(dir + file, reply.body);
    return reply;
  };
  // Whatever file is named, it is checked against the update.sig on disk at that moment, so the
  // signature must be fetched before the call. With -rawin openssl takes the file itself as the
  // message rather than a ready digest. Exit status and text must both report success.
  auto verify = [&](const std::string& file) {
    int status = -1;
    const std::string out =
        RunCommand("openssl pkeyutl -verify -pubin -inkey " + zt_test::SourceDir() +
                       "cfg/updatekey.pub.pem -rawin -in " + dir + file + " -sigfile " + dir + "update.sig",
                   &status);
    return status == 0 && out.find("Signature Verified Successfully") != std::string::npos;
  };

  // The client's own version: the description offers it again, so nothing is newer.
  const WebReply description = fetchFile("/update/1.3.1.117.5", "update.json");
  EXPECT_EQ(description.Header("Content-Type"), "application/json; charset=utf-8");
  fetchFile("/update/1.3.1.117.5.sig", "update.sig");
  EXPECT_TRUE(verify("update.json"));
  // One blank at the end leaves the JSON just as valid, yet the check has to fail, because the
  // signature covers the exact bytes.
  zt_test::WriteFile(dir + "tampered.json", description.body + " ");
  EXPECT_FALSE(verify("tampered.json"));

  rapidjson::Document doc = Json(description);
  EXPECT_STREQ(doc["Version"].GetString(), "1.3.1.117");
  for (const char* key : {"Type", "desc", "Detailsurl"}) EXPECT_TRUE(doc[key].IsString()) << key;
  ASSERT_EQ(doc["patch"].Size(), 2u);
  EXPECT_STREQ(doc["patch"][0]["type"].GetString(), "partial");
  EXPECT_STREQ(doc["patch"][1]["type"].GetString(), "complete");
  // Sizes are described as strings, so they compare directly with the Content-Length text.
  for (const auto& patch : doc["patch"].GetArray()) {
    const std::string url = patch["url"].GetString();
    const std::string name = url.substr(url.rfind('/') + 1);
    const WebReply package = fetchFile(simtest::TargetOf(url), name);
    EXPECT_EQ(package.Header("Content-Length"), patch["size"].GetString());
    EXPECT_STREQ(patch["hashfunc"].GetString(), "sha512");
    // sha512sum prints the digest, two blanks and the name as given. Changing into the directory
    // first keeps the path out of that name, so the whole line can be compared.
    EXPECT_EQ(RunCommand("cd " + dir + " && sha512sum " + name),
              std::string(patch["hashvalue"].GetString()) + "  " + name + "\n");
  }

  // A newer release without an incremental package, sent chunked with damaged bytes.
  ztsim::http::UpdateOptions faulty;
  faulty.version = "1.3.2.0";
  faulty.noPartial = true;
  faulty.chunked = true;
  faulty.corrupt = true;
  ASSERT_TRUE(sim_->SetUpdate(faulty));
  // A version with a part that is no number is refused, and the checks below show that the release
  // set just before stays in force.
  EXPECT_FALSE(sim_->SetUpdate(ztsim::http::UpdateOptions{"1.3.2.x"}));
  // The new description overwrites the old file, and its signature has to be fetched again with
  // it, since the old one belongs to other bytes.
  rapidjson::Document newer = Json(fetchFile("/update/1.3.1.117.5", "update.json"));
  fetchFile("/update/1.3.1.117.5.sig", "update.sig");
  EXPECT_TRUE(verify("update.json"));
  EXPECT_STREQ(newer["Version"].GetString(), "1.3.2.0");
  ASSERT_EQ(newer["patch"].Size(), 1u);
  const auto& full = newer["patch"][0];
  EXPECT_STREQ(full["type"].GetString(), "complete");
  const std::string url = full["url"].GetString();
  const WebReply package = fetchFile(simtest::TargetOf(url), "full.pkg");
  EXPECT_EQ(package.Header("Content-Length"), "");
  EXPECT_EQ(package.Header("Transfer-Encoding"), "chunked");
  // The body is measured with the chunk framing removed. It has the described size and differs
  // only in content, so only the digest can reveal the damage, while the description itself still
  // verifies.
  EXPECT_EQ(std::to_string(package.body.size()), full["size"].GetString());
  EXPECT_NE(RunCommand("cd " + dir + " && sha512sum full.pkg"),
            std::string(full["hashvalue"].GetString()) + "  full.pkg\n");
  // Without an incremental package the file is gone too, not just its entry in the description.
  EXPECT_EQ(Fetch(Port(), "GET", "/update/packages/ztclient-1.3.2.0-partial.pkg").status, 404);
  EXPECT_EQ(Fetch(Port(), "POST", "/update/1.3.1.117.5").status, 405);
}

TEST_F(WebSideTest, UploadIsRecordedByteForByte) {
  // As the crash reporter sends it: two text parts around a dump with every byte value.
  const std::string boundary = "----devevud----";
  std::string dump;
  // 7 shares no factor with 256, so any 256 steps in a row give each byte value once, zero, CR and
  // LF included. Neighbouring bytes differ by 7, so neither a CR LF pair nor the boundary's run of
  // dashes can turn up inside the dump.
  for (int i = 0; i < 70000; ++i) dump.push_back(static_cast<char>(i * 7));
  const std::string body =
      "--" + boundary + "\r\nContent-Disposition: form-data; name=\"recordid\"\r\n\r\n1\r\n--" + boundary +
      "\r\nContent-Disposition: form-data; name=\"upfile\"; filename=\"v1.3.dmp\"\r\n" +
      "Content-Type: application/x-www-form-urlencoded\r\nContent-Transfer-Encoding: binary\r\n\r\n" + dump + "\r\n--" +
      boundary + "\r\nContent-Disposition: form-data; name=\"submitted\"\r\n\r\n" + "hello\r\n--" + boundary + "--\r\n";
  const ztsim::http::HeaderList headers = {{"Content-Type", "multipart/form-data; boundary=" + boundary},
                                           {"Accept", "*/*"}};
  const WebReply ok = Fetch(Port(), "POST", "/bugreport/upload", body, headers);
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body, "ok");
  const auto requests = sim_->WebRequests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().body, body);

  // A client that waits for leave before its body gets it.
  simtest::TestClient peer;
  ASSERT_TRUE(peer.Connect(Port()));
  // Only the headers go out here. The body follows once the interim answer has been read, so a
  // server that waited silently for the body would fail the first read.
  ASSERT_TRUE(peer.SendRaw(
      "POST /bugreport/upload HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=" + boundary +
      "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nExpect: 100-continue\r\n\r\n"));
  EXPECT_EQ(peer.ReadRaw(5000, "\r\n\r\n").rfind("HTTP/1.1 100 Continue\r\n", 0), 0u);
  ASSERT_TRUE(peer.SendRaw(body));
  EXPECT_EQ(peer.ReadRaw(5000, "ok").rfind("HTTP/1.1 200 OK\r\n", 0), 0u);

  // Rows with headers[0].second send the good content type and are wrong in the body alone. The
  // closing line is 2 + 15 + 4 = 21 bytes long, so cutting 20 leaves a single dash of it.
  const struct {
    const char* why;
    std::string contentType;
    std::string body;
  } malformed[] = {
      {"no boundary", "multipart/form-data", body},
      {"not multipart", "text/plain", body},
      {"another boundary", "multipart/form-data; boundary=other", body},
      {"no closing boundary", headers[0].second, body.substr(0, body.size() - 20)},
      {"a part without disposition", headers[0].second,
       "--" + boundary + "\r\nX: y\r\n\r\n1\r\n--" + boundary + "--\r\n"},
      {"no part", headers[0].second, "--" + boundary + "--\r\n"},
      {"empty", headers[0].second, ""},
  };
  for (const auto& m : malformed) {
    EXPECT_EQ(Fetch(Port(), "POST", "/bugreport/upload", m.body, {{"Content-Type", m.contentType}}).status, 400)
        << m.why;
  }
  EXPECT_EQ(Fetch(Port(), "GET", "/bugreport/upload").status, 405);
}

TEST_F(WebSideTest, EveryPageOfTheShippedAddressesAnswersWithItsLinks) {
  rapidjson::Document urls;
  const std::string text = zt_test::ReadFile(zt_test::SourceDir() + "cfg/urlCfg.json");
  urls.Parse(text.c_str());
  ASSERT_TRUE(urls.IsObject());
  const std::string popup = "qw://webkitdlg?resize=";
  // Keyed by the page's path below the prefix; the values are texts its body must contain. A page
  // that is not listed still has to pass the general checks in the loop.
  const std::map<std::string, std::vector<std::string>> links = {
      {"footroll.html", {"qw://webkitdlg?resize="}},
      {"calldeal.html", {"qw://dealLogin"}},
      {"register.html", {"qw://login?user=", "qw://webkitdlg?", "qw://openBrowser?url="}},
      {"news/list.html",
       {"qw://fold?status=open;", "qw://fold?status=close;", "qw://moreinfo?url=", "qw://follow?price="}},
      {"news/index.html",
       {"qw://fold?status=open;", "qw://fold?status=close;", "qw://moreinfo?url=", "qw://follow?price="}},
      {"entrance.html", {"欢迎您", "qw://openBrowser?url="}},
      {"feature.html", {"qw://webkitdlg?", "qw://follow?price="}},
  };
  // The settings whose address is a popup command with the page address inside it, not a plain
  // page address.
  const std::set<std::string> popups = {"kfIndex", "keyHelp", "help", "call", "ask", "about", "registeredHq"};
  int pages = 0;
  for (const auto& entry : urls.GetObject()) {
    const std::string key = entry.name.GetString();
    // These settings are passed over before url and testUrl are read; a new one without those two
    // fields has to be added here.
    if (key == "cookieName" || key == "cookieDomain" || key == "cookieUrl" || key == "defaultWidthAndHeight") continue;
    for (const char* field : {"url", "testUrl"}) {
      std::string address = entry.value[field].GetString();
      if (popups.count(key)) {
        // Own-form popup addresses: size and title first, the page address last.
        ASSERT_EQ(address.rfind(popup, 0), 0u) << key;
        EXPECT_NE(address.find(";width="), std::string::npos) << key;
        EXPECT_NE(address.find(";height="), std::string::npos) << key;
        EXPECT_NE(address.find(";title=%"), std::string::npos) << key;
        // The 5 is the length of ";url=", so what remains is the page address alone.
        address = address.substr(address.find(";url=") + 5);
      }
      const std::string prefix = std::string(field) == "url" ? "/web/" : "/test/";
      // The f10 address ends where the contract code goes. The plus sign is sent unescaped and
      // must not be read as a blank, or the contract would not be found and the name looked for
      // below would be absent.
      const std::string target = simtest::TargetOf(address) + (key == "f10" ? "Au(T+D).SGE" : "");
      ASSERT_EQ(target.rfind(prefix, 0), 0u) << key << " " << address;
      const WebReply page = Fetch(Port(), "GET", target);
      EXPECT_EQ(page.status, 200) << target;
      EXPECT_EQ(page.Header("Content-Type"), "text/html; charset=utf-8") << target;
      EXPECT_EQ(page.body.find("{{"), std::string::npos) << target;
      // In "/web/help.html?x" the prefix takes 5 characters and the question mark is at 14, which
      // leaves 9 for "help.html". Without a query, npos less the prefix is still larger than any
      // page name, and substr stops at the end.
      const std::string file = target.substr(prefix.size(), target.find('?') - prefix.size());
      std::vector<std::string> expected = links.count(file) ? links.at(file) : std::vector<std::string>{};
      if (popups.count(key)) expected.insert(expected.end(), {"qw://webkitdlg?resize=", "qw://openBrowser?url="});
      // Links to our own pages name the prefix the page came under.
      if (page.body.find("url=" + sim_->WebRoot()) != std::string::npos) {
        // A page fetched under /test/ has to link onward under /test/, or a reader would slip over
        // to the other set of pages.
        EXPECT_NE(page.body.find("url=" + sim_->WebRoot() + prefix), std::string::npos) << target;
      }
      for (const std::string& link : expected)
        EXPECT_NE(page.body.find(link), std::string::npos) << target << " " << link;
      // An own-scheme link with a blank after its scheme names no command.
      EXPECT_EQ(page.body.find("qw:// "), std::string::npos) << target;
      if (key == "f10") {
        EXPECT_NE(page.body.find("黄金延期（Au(T+D)）"), std::string::npos) << page.body;
      }
      ++pages;
    }
  }
  // 19 settings with two addresses each. The count catches settings that vanish or get skipped,
  // and has to be changed along with urlCfg.json.
  EXPECT_EQ(pages, 2 * 19);

  // The entrance greets the user whose login cookie the request carries.
  const ztproto::UserLoginRsp login = QuoteLogin("trader", "trader123");
  const std::string cookie = Element(login, "CASCOOKIE");
  ASSERT_FALSE(cookie.empty());
  // The login cookie comes second in the header, so it has to be found by name behind another one.
  EXPECT_NE(Fetch(Port(), "GET", "/web/entrance.html", "", {{"Cookie", "PHPSESSID=1; ztsession=" + cookie}})
                .body.find("欢迎您，交易员"),
            std::string::npos);
  EXPECT_NE(Fetch(Port(), "GET", "/web/entrance.html").body.find("欢迎您，游客"), std::string::npos);
  // The query decodes to <b>x</b>, and the page has to show it as text with its angle brackets
  // escaped, not as markup.
  EXPECT_NE(Fetch(Port(), "GET", "/web/f10.html?obj=%3Cb%3Ex%3C/b%3E").body.find("未找到合约 &lt;b&gt;x&lt;/b&gt;"),
            std::string::npos);

  // "/web/../web/help.html" would resolve to a page that exists; it is a 404 because paths with
  // dots are refused rather than resolved.
  for (const char* target : {"/web/nope.html", "/nope", "/", "/web/", "/web/../web/help.html", "/test/help.txt"}) {
    EXPECT_EQ(Fetch(Port(), "GET", target).status, 404) << target;
  }
  EXPECT_EQ(Fetch(Port(), "POST", "/web/help.html").status, 405);
}

TEST_F(WebSideTest, ShippedClientSettingsNameTheseEndpoints) {
  // The shipped files name port 17080; the test server has a port of its own.
  auto local = [&](std::string url) {
    EXPECT_EQ(url.rfind("http://127.0.0.1:17080", 0), 0u) << url;
    return simtest::TargetOf(url);
  };
  auto read = [](const std::string& file) {
    rapidjson::Document doc;
    const std::string text = zt_test::ReadFile(zt_test::SourceDir() + "cfg/" + file);
    doc.Parse(text.c_str());
    EXPECT_TRUE(doc.IsObject()) << file;
    return doc;
  };
  rapidjson::Document config = read("config.json");
  const std::string token = QuoteLogin("demo", "demo123").result().token();
  EXPECT_EQ(Json(Fetch(Port(), "POST", local(config["KeyUrl"].GetString()) + "?token=" + token))["code"].GetInt(), 0);

  // config.json names the file to read next, so this follows the same chain of settings from file
  // to file. Keys are matched exactly as the files spell them.
  rapidjson::Document third = read(config["ThridLogin"]["cfgpath"].GetString());
  const auto& t = third["ThirdLogin"];
  for (const char* provider : {"weixin", "weibo", "qq"}) {
    // Put together from the settings: provider address, application id, then the redirect address
    // with the id 12 in its data. Only the outer address is turned into a local target; the
    // redirect address inside keeps the shipped port and is not fetched here.
    const std::string url = std::string(t[provider]["thridurl"].GetString()) + t[provider]["id"].GetString() +
                            "&response_type=code&redirect_uri=" + t["requrl"].GetString() + "/cas/" + provider +
                            ".jsp?data=0_12";
    EXPECT_EQ(Fetch(Port(), "GET", local(url)).status, 200) << provider;
  }
  // The provider pages were opened but no link on them was followed, so id 12 is still waiting.
  EXPECT_EQ(Json(Fetch(Port(), "POST", local(t["rspurl"].GetString()) + "?sid=12"))["code"].GetInt(), 1);

  rapidjson::Document global = read("global.json");
  // UpdateUrl is a prefix to which the version is appended. The std::string on the right makes
  // this compare the text; two plain pointers would compare addresses.
  EXPECT_EQ(Json(Fetch(Port(), "GET", local(global["UpdateUrl"].GetString()) + "1.3.1.117.5"))["Version"].GetString(),
            std::string("1.3.1.117"));

  rapidjson::Document bugreport = read("bugreport.json");
  EXPECT_STREQ(bugreport["Caution_Info"]["count"].GetString(), "2");
  // About the least the receiver takes: one part with a disposition, and the closing boundary.
  const std::string form = "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--b--\r\n";
  EXPECT_EQ(Fetch(Port(), "POST", local(bugreport["Transfer"]["url"].GetString()), form,
                  {{"Content-Type", "multipart/form-data; boundary=b"}})
                .status,
            200);
}

TEST_F(WebSideTest, ScriptedAnswerStandsInForOnePath) {
  // The script names the path alone, so it also catches the request with a query below, while
  // other paths keep their own routes.
  sim_->ScriptWebAnswer({"/trade/key", 200, "application/json", "this is no JSON", false});
  const WebReply scripted = Fetch(Port(), "POST", "/trade/key?token=x");
  EXPECT_EQ(scripted.status, 200);
  EXPECT_EQ(scripted.body, "this is no JSON");
  EXPECT_EQ(Fetch(Port(), "GET", "/web/help.html").status, 200);

  // Raw: the bytes as they stand, then the close (a body shorter than announced).
  const std::string raw = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort";
  // Status and content type are left blank because a raw body brings its own status line and
  // headers.
  sim_->ScriptWebAnswer({"/update/1.3.1.117.5", 0, "", raw, true});
  // The answer announces 100 bytes and brings 5, which Fetch would report as no answer at all; the
  // plain socket shows what really arrived.
  simtest::TestClient peer;
  ASSERT_TRUE(peer.Connect(Port()));
  ASSERT_TRUE(peer.SendRaw("GET /update/1.3.1.117.5 HTTP/1.1\r\nHost: x\r\n\r\n"));
  EXPECT_EQ(peer.ReadRaw(5000), raw);
  EXPECT_TRUE(peer.PeerClosed());

  sim_->ClearWebScript();
  // Both scripted paths are asked again, so a script left on either would show. Code 1 is the key
  // service's own refusal of an unknown token.
  EXPECT_EQ(Json(Fetch(Port(), "GET", "/update/1.3.1.117.5"))["Version"].GetString(), std::string("1.3.1.117"));
  EXPECT_EQ(Json(Fetch(Port(), "POST", "/trade/key?token=x"))["code"].GetInt(), 1);
}

}  // namespace
