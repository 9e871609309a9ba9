// Which pages may send own-scheme commands: the origins of the configured
// addresses and files in the program folder.
#include <gtest/gtest.h>

#include "platform/base/testing/TestSupport.h"
#include "ztbase/text/Encoding.h"
#include "ztcef/PageSender.h"

namespace {

// Runs the check against a configuration of its own, so the trusted origins are exactly the two
// written below, whatever the shipped addresses are.
TEST(PageSenderTest, TrustsTheConfiguredOriginsAndProgramFilesOnly) {
  zt_test::ProgramFolder folder;
  // Both addresses of an entry are equal, so the result does not depend on which of them is in
  // use. The cookie name has no origin and must add none.
  ASSERT_TRUE(zt_test::WriteFile(folder.Cfg("urlCfg.json"), R"({
    "help": {"url": "https://pages.example/help.html", "testUrl": "https://pages.example/help.html"},
    "about": {"url": "qw://webkitdlg?width=400;height=300;url=http://popup.example:8080/about.html",
              "testUrl": "qw://webkitdlg?width=400;height=300;url=http://popup.example:8080/about.html"},
    "cookieName": {"url": "ztsession", "testUrl": "ztsession"}
  })"));
  const std::string program = folder.Path();  // absolute, ends in '/'
  struct Case {
    std::string page;
    bool trusted;
  };
  const Case cases[] = {
      {"", true},  // no page yet: the program's own load
      {"https://pages.example/other/page.html?x=1", true},
      {"https://pages.example:443/", true},
      {"HTTPS://Pages.Example/help.html", true},
      {"http://popup.example:8080/x.html", true},  // the page an own-form entry names
      {"http://pages.example/help.html", false},   // another scheme
      {"https://pages.example:8443/help.html", false},
      {"http://popup.example/about.html", false},
      {"https://pages.example@evil.example/", false},
      {"https://evil.example/?next=https://pages.example/", false},
      {"ftp://pages.example/", false},
      {"about:blank", false},
      {"ztsession", false},
      {"file://" + program + "pages/local.html", true},
      {"file://localhost" + program + "local.html", true},
      {"file://" + program + "sub%20dir/a.html", true},
      {"file://" + program, false},
      {"file://" + program + "../elsewhere.html", false},
      {"file://" + program + "%2E%2E/elsewhere.html", false},
      {"file://other.host" + program + "local.html", false},
      {"file:///etc/passwd", false},
  };
  // The page is printed on failure, since all cases share this one line.
  for (const Case& c : cases) EXPECT_EQ(zt::cef::IsTrustedSender(zt::Utf8ToWide(c.page)), c.trusted) << c.page;
}

}  // namespace
