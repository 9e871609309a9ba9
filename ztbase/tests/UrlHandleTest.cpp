/*
 * Checks the way from a page type to an opened page. GetUrlByType picks an address from
 * urlCfg.json according to the live switch in ZtGlobal, GetParam splits an own-scheme address into
 * the fields of URL_HANDLE_RESULT, and ShowWebWithDefaultBrowser hands a web address to xdg-open.
 * The helpers Resolve and Parse wrap the first two steps, and the test of the shipped files chains
 * them. Sizes missing from an address come from the same urlCfg.json, so expected widths and
 * heights depend on whether a test wrote that file.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/base/testing/TestSupport.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/text/Encoding.h"
#include "ztbase/url/UrlHandle.h"

namespace {

// The entries are incomplete on purpose: "help" has no testUrl, "ask" is not an object, and f10 is
// absent.
const char* kUrlFixture = R"({
    "about": {"url": "http://live/about.html", "testUrl": "http://test/about.html"},
    "help": {"url": "http://live/help.html"},
    "ask": "not an object",
    "accountPersonCookie": {"url": "http://live/person?login=", "testUrl": "http://test/person?login="},
    "defaultWidthAndHeight": {"width": "1000", "height": "700"}
})";

std::string Resolve(CUrlHandle::URL_TYPE type) {
  // The old text shows that a lookup which finds nothing still clears the output.
  std::string url = "stale";
  CUrlHandle::GetUrlByType(url, type, "");
  return url;
}

TEST(UrlHandleTest, TypesResolveToTheTestAddressUntilTheLiveSwitchIsOn) {
  zt_test::ProgramFolder prog;
  // The failed lookup is not remembered: the same type resolves below as soon as the file exists.
  EXPECT_EQ(Resolve(CUrlHandle::about), "");  // no file yet
  zt_test::WriteFile(prog.Cfg("urlCfg.json"), kUrlFixture);
  EXPECT_EQ(Resolve(static_cast<CUrlHandle::URL_TYPE>(0)), "");
  EXPECT_EQ(Resolve(static_cast<CUrlHandle::URL_TYPE>(23)), "");
  EXPECT_EQ(Resolve(CUrlHandle::about), "http://test/about.html");
  // With the switch off there is no fallback from a missing testUrl to the live url.
  EXPECT_EQ(Resolve(CUrlHandle::help), "");  // no testUrl
  EXPECT_EQ(Resolve(CUrlHandle::ask), "");
  EXPECT_EQ(Resolve(CUrlHandle::f10), "");
  // The switch is read on each lookup, so the same types give their live addresses at once.
  ZtGlobal::GetInstance()->Set("IsUrlOnLineEnviroment", true, false);
  EXPECT_EQ(Resolve(CUrlHandle::about), "http://live/about.html");
  EXPECT_EQ(Resolve(CUrlHandle::help), "http://live/help.html");
}

TEST(UrlHandleTest, DefaultSizeIsReadFromDecimalStrings) {
  zt_test::ProgramFolder prog;
  // The value -1 makes it visible when a call leaves an output alone.
  int w = -1, h = -1;
  EXPECT_FALSE(ZtCfg::GetUrlDefaultWidhtAndHeight(w, h));
  EXPECT_EQ(w, -1);
  zt_test::WriteFile(prog.Cfg("urlCfg.json"), R"({"defaultWidthAndHeight": {"width": "640px", "height": 480}})");
  EXPECT_TRUE(ZtCfg::GetUrlDefaultWidhtAndHeight(w, h));
  // Leading digits are enough: "640px" gives 640, while "wide" below gives 0 and still reports
  // success.
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, -1);  // not a string: ignored
  zt_test::WriteFile(prog.Cfg("urlCfg.json"), R"({"defaultWidthAndHeight": {"width": "wide"}})");
  EXPECT_TRUE(ZtCfg::GetUrlDefaultWidhtAndHeight(w, h));
  EXPECT_EQ(w, 0);
}

// Holds copies of the result fields as wide strings, so that they compare by value and outlive the
// raw result.
struct Parsed {
  std::wstring cmd, url, title, user, price, variety, status;
  int resize, width, height;
};

Parsed Parse(const std::string& address) {
  URL_HANDLE_RESULT r;
  std::memset(&r, 0x55, sizeof r);  // GetParam must clear everything
  CUrlHandle().GetParam(address, r);
  return {r.cmd, r.url, r.title, r.user, r.price, r.variety, r.status, r.resize, r.width, r.height};
}

TEST(UrlHandleTest, OwnSchemeFieldsAreParsed) {
  zt_test::ProgramFolder prog;
  zt_test::WriteFile(prog.Cfg("urlCfg.json"), kUrlFixture);

  // Fields are separated by ";", but url takes everything to the end, so the ";" before b stays in
  // it. Inside the url, "[equal]" stands for "=".
  Parsed p = Parse(
      "qw://openBrowser?resize=1;width=800;height=600;title=%E9%BB%84%E9%87%91%41+x;"
      "user=\xBB\xC6\xBD\xF0;price= -12abc;variety=Au(T+D);status=on;url=http://h/p?a[equal]1;b[equal]2");
  EXPECT_EQ(p.cmd, L"openBrowser");
  EXPECT_EQ(p.resize, 1);
  // GetParam adds 2 to each given size: 800 becomes 802 and 600 becomes 602.
  EXPECT_EQ(p.width, 802);
  EXPECT_EQ(p.height, 602);
  // The escaped UTF-8 bytes are decoded and "+" becomes a space, while %41 is kept as written.
  EXPECT_EQ(p.title, L"黄金%41 x");  // an escaped letter stays escaped
  EXPECT_EQ(p.user, L"黄金");        // GBK text
  // The price stays text, with its leading space and trailing letters.
  EXPECT_EQ(p.price, L" -12abc");
  EXPECT_EQ(p.variety, L"Au(T+D)");
  EXPECT_EQ(p.status, L"on");
  EXPECT_EQ(p.url, L"http://h/p?a=1;b=2");

  // Missing sizes, or only one of them, take the default size; then the border.
  for (const char* address : {"qm://fold?user=a", "qm://fold?width=800", "qm://fold"}) {
    p = Parse(address);
    EXPECT_EQ(p.cmd, L"fold") << address;
    // A width without a height is dropped, so the second address also gets 1000 + 2, not 800 + 2.
    EXPECT_EQ(p.width, 1002) << address;
    EXPECT_EQ(p.height, 702) << address;
  }
  // Without "url=" the whole address is the url.
  EXPECT_EQ(Parse("qw://moreinfo?user=a").url, L"qw://moreinfo?user=a");
  // Without a "?" everything after "://" is the command.
  EXPECT_EQ(Parse("qw://login").cmd, L"login");
}

TEST(UrlHandleTest, AFieldNameInsideAnotherValueIsNotAField) {
  zt_test::ProgramFolder prog;
  // A field name counts only right after "?" or ";". In the title, "user=" follows an escaped
  // space and "url=" an escaped semicolon, which stays escaped; in the status, "width=" follows
  // "=" and "url=" a plain space. None of them starts a field.
  Parsed p = Parse(
      "qw://follow?title=a%20user=evil%3Burl=http://evil;status=width=5 url=http://evil2;"
      "user=real;url=http://good/");
  EXPECT_EQ(p.title, L"a user=evil%3Burl=http://evil");
  EXPECT_EQ(p.status, L"width=5 url=http://evil2");
  EXPECT_EQ(p.user, L"real");
  EXPECT_EQ(p.url, L"http://good/");
  // The size is 0 here, since "width=5" was only part of the status, and the added 2 is all that
  // remains.
  EXPECT_EQ(p.width, 2);  // no default size without the file
  EXPECT_EQ(p.height, 2);

  // The first real occurrence wins; names after "url=" belong to the url.
  p = Parse("qw://x?user=first;user=second;url=http://h/?user=third");
  EXPECT_EQ(p.user, L"first");
  EXPECT_EQ(p.url, L"http://h/?user=third");
}

TEST(UrlHandleTest, AboutPageGetsTheVersionQueryWhenItFits) {
  zt_test::ProgramFolder prog;
  const std::wstring query = L"?date=2016-01-28&version=1.3.1.117 Stable&name=默玄台&copy=";
  Parsed p = Parse("qw://openBrowser?url=http://127.0.0.1:17080/web/about.html");
  // Finding the text at position 0 with rfind is a prefix test.
  EXPECT_EQ(p.url.rfind(L"http://127.0.0.1:17080/web/about.html" + query, 0), 0u);
  // Some text must follow "&copy=", but its content is left open.
  EXPECT_GT(p.url.size(), std::wstring(L"http://127.0.0.1:17080/web/about.html").size() + query.size());

  p = Parse("qw://x/about.html");  // no url field: the whole address
  EXPECT_EQ(p.url.rfind(L"qw://x/about.html" + query, 0), 0u);

  // An address so long that the query would not fit stays as it is.
  std::string longUrl = "http://h/about.html?" + std::string(2000, 'a');
  // The address has 20 + 2000 = 2020 characters and the query at least 56 more, which is over the
  // 2047 that the url field can take.
  p = Parse("qw://x?url=" + longUrl);
  EXPECT_EQ(p.url, zt::Utf8ToWide(longUrl));
}

TEST(UrlHandleTest, ValuesTooLongForTheirFieldLeaveItEmpty) {
  zt_test::ProgramFolder prog;
  // A value that is too long is dropped whole, not cut, and the fields after it are still read.
  // The checks below show the longest values that fit: 255 for user, 127 for status and 511 for
  // title.
  Parsed p = Parse("qw://x?user=" + std::string(300, 'u') + ";price=5;status=" + std::string(127, 's'));
  EXPECT_EQ(p.user, L"");
  EXPECT_EQ(p.price, L"5");
  EXPECT_EQ(p.status, std::wstring(127, L's'));
  EXPECT_EQ(Parse("qw://x?user=" + std::string(255, 'u')).user, std::wstring(255, L'u'));
  EXPECT_EQ(Parse("qw://x?status=" + std::string(128, 's')).status, L"");
  EXPECT_EQ(Parse("qw://" + std::string(256, 'c')).cmd, L"");
  EXPECT_EQ(Parse("qw://x?title=" + std::string(511, 't')).title, std::wstring(511, L't'));

  std::string fits = "http://h/" + std::string(2047 - 9, 'p');
  EXPECT_EQ(Parse("qw://x?url=" + fits).url, zt::Utf8ToWide(fits));
  // Too long for the field, and so is the whole address.
  EXPECT_EQ(Parse("qw://x?url=" + fits + "p").url, L"");
  // Two wide units of Chinese text count as two, not as their bytes.
  std::string gbk(255 * 2, '\0');
  // Each pair of bytes is one GBK character, so 510 bytes become 255 wide units and just fit.
  for (size_t i = 0; i < gbk.size(); i += 2) {
    gbk[i] = '\xBB';
    gbk[i + 1] = '\xC6';
  }
  EXPECT_EQ(Parse("qw://x?variety=" + gbk).variety.size(), 255u);
}

TEST(UrlHandleTest, OnlyWebAddressesAreHandedToTheOpener) {
  for (const wchar_t* address : {L"", L"file:///etc/passwd", L"javascript:alert(1)", L"qw://login", L"xhttp://a",
                                 L" http://a", L"/usr/bin/xterm", L"-e http://a"}) {
    EXPECT_FALSE(zt::OpenAddressInBrowser(address)) << zt::WideToUtf8(address);
  }
}

TEST(UrlHandleTest, OpenerGetsTheAddressAsOneArgumentAndNoDescriptors) {
  std::string bin = zt_test::TempDir() + "bin/";
  std::string out = zt_test::TempDir() + "opened.txt";
  ASSERT_TRUE(zt_test::WriteFile(bin + "xdg-open",
                                 "#!/bin/sh\n"
                                 "ls /proc/self/fd > \"$ZT_OPENER_OUT.fds\"\n"
                                 "printf '%s|%s\\n' \"$#\" \"$1\" > \"$ZT_OPENER_OUT.tmp\"\n"
                                 "mv \"$ZT_OPENER_OUT.tmp\" \"$ZT_OPENER_OUT\"\n"));
  ASSERT_EQ(::chmod((bin + "xdg-open").c_str(), 0755), 0);
  ::setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);
  ::setenv("ZT_OPENER_OUT", out.c_str(), 1);
  // A descriptor without close-on-exec must not reach the opener.
  int leaked = ::dup2(::open("/dev/null", O_RDONLY), 57);
  // The copy made by dup2 does not inherit close-on-exec, and the number 57 is easy to find in the
  // listing.
  ASSERT_EQ(leaked, 57);

  // The upper-case scheme must be accepted, and the space, ";" and "$(...)" would be split or run
  // if a shell saw the address.
  CUrlHandle::ShowWebWithDefaultBrowser(std::wstring(L"HTTPS://127.0.0.1:17080/a b;$(touch x)&c=黄金"));
  // The script writes its file in a process of its own, so the test polls for it, for 20 seconds
  // at most.
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!zt_test::FileExists(out) && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The leading 1 is the argument count: the address came through whole and unchanged.
  EXPECT_EQ(zt_test::ReadFile(out), "1|HTTPS://127.0.0.1:17080/a b;$(touch x)&c=黄金\n");
  std::string fds = zt_test::ReadFile(out + ".fds");
  EXPECT_EQ(fds.find("57"), std::string::npos) << fds;
  ::close(leaked);
}

TEST(UrlHandleTest, ShippedAddressesPointAtTheLocalPages) {
  zt_test::ProgramFolder prog;
  prog.CopyShippedCfg();
  for (bool live : {false, true}) {
    ZtGlobal::GetInstance()->Set("IsUrlOnLineEnviroment", live, false);
    // Walks all values between the two enumerators, so a page type added between them needs an
    // address in the shipped file too.
    for (int t = CUrlHandle::footRoll; t <= CUrlHandle::zetracom; ++t) {
      std::string url = Resolve(static_cast<CUrlHandle::URL_TYPE>(t));
      // These two hold cookie data, not addresses, so they only have to be present.
      if (t == CUrlHandle::cookieName || t == CUrlHandle::cookieDomain) {
        EXPECT_FALSE(url.empty()) << t;
      } else if (t >= CUrlHandle::kfIndex && t <= CUrlHandle::registeredHq) {
        // Popup pages: own-form addresses with a size, a title and the page.
        Parsed p = Parse(url);
        EXPECT_EQ(p.cmd, L"webkitdlg") << t;
        // A size of 0 would already give 2, so only a larger value proves that a real size was
        // set.
        EXPECT_GT(p.width, 2) << t;
        EXPECT_GT(p.height, 2) << t;
        EXPECT_NE(p.title[0], L'\0') << t;
        EXPECT_EQ(p.url.rfind(live ? L"http://127.0.0.1:17080/web/" : L"http://127.0.0.1:17080/test/", 0), 0u) << t;
      } else {
        EXPECT_EQ(url.rfind("http://127.0.0.1:17080/", 0), 0u) << t << " " << url;
      }
    }
  }
  int w = 0, h = 0;
  EXPECT_TRUE(ZtCfg::GetUrlDefaultWidhtAndHeight(w, h));
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);
  // The loop ended with the live switch on, so this is the live address.
  Parsed about = Parse(Resolve(CUrlHandle::about));
  EXPECT_EQ(about.title, L"关于");
  EXPECT_EQ(about.resize, 0);
  // The version query is added to the page inside the own-scheme address, not to the end of that
  // outer address.
  EXPECT_NE(about.url.find(L"/about.html?date="), std::wstring::npos);
  EXPECT_NE(about.url.find(L"&version=1.3.1.117"), std::wstring::npos);

  // The other shipped files of the store and the history load as well.
  ZtCfg cfg;
  cfg.LoadOtherFile();
  std::vector<std::string> cmds;
  cfg.GetComKeyInfo(static_cast<EmComKey>(0), cmds);
  EXPECT_FALSE(cmds.empty());
  ZtGlobal store;
  store.LoadGlobalFile();
  bool b = true;
  // Only the presence of the setting is checked, not its value.
  EXPECT_TRUE(store.GetBool("bExitToMin", b));
}

}  // namespace
