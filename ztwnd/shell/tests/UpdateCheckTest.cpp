// The version check and the update packages: pure rules over tables and
// real files, then the whole check and the package downloads against the
// simulator's update server, which signs its descriptions.
#include "ztwnd/shell/UpdateCheck.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/testing/TestSupport.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/text/Encoding.h"
#include "ztwnd/framework/http/tests/HttpTesting.h"
#include "ztwnd/shell/Sha512.h"
#include "ztwnd/shell/UpdatePackage.h"

namespace {

namespace fs = std::filesystem;

// The update functions return wide strings, while std::filesystem and the expected values here use
// narrow UTF-8.
std::string Narrow(const std::wstring& text) { return zt::WideToUtf8(text); }

TEST(UpdateRulesTest, ChannelCodes) {
  EXPECT_EQ(ChannelCode("Stable"), L"5");
  EXPECT_EQ(ChannelCode("STABLE"), L"5");
  EXPECT_EQ(ChannelCode("beta"), L"2");
  // A channel name outside the known ones gives the code "0" rather than an empty string; letter
  // case makes no difference, as "Stable" and "STABLE" both give "5".
  EXPECT_EQ(ChannelCode("nightly"), L"0");
  // The code of the running client's own channel, which ends the request address in the next test.
  EXPECT_EQ(GetChannelCode(), L"5");
}

TEST(UpdateRulesTest, RequestAddressFollowsUpdateUrlDirectly) {
  ZtGlobal::GetInstance()->Set("UpdateUrl", std::string(), false);
  EXPECT_EQ(GetUpdateUrl(), L"");
  ZtGlobal::GetInstance()->Set("UpdateUrl", std::string("https://up.example/v/"), false);
  EXPECT_EQ(GetUpdateUrl(), L"https://up.example/v/1.3.1.117.5");
  // ZtGlobal is one instance for the whole process, so an address left here would reach the tests
  // that follow.
  ZtGlobal::GetInstance()->Set("UpdateUrl", std::string(), false);
}

TEST(UpdateRulesTest, VersionsCompareNumberByNumber) {
  // The client is 1.3.1.117. The first number that differs decides, whatever the count of numbers:
  // "1.3.2" is newer because 2 > 1 in third place, though it has no fourth.
  for (const char* newer : {"1.3.2", "1.4.0.0", "1.3.1.118", "2.0.0"}) {
    EXPECT_TRUE(IsNewerThanClient(newer)) << newer;
  }
  for (const char* older :
       {"1.3.1.117", "1.3.1.116", "1.3.1", "1.3.0.999", "1.2", "", "1.3.", "x.y.z", "1", "1.3.1.117.9"}) {
    EXPECT_FALSE(IsNewerThanClient(older)) << older;
  }
}

TEST(UpdateRulesTest, AddressesMustBeHttpsUnlessLoopback) {
  EXPECT_TRUE(IsTrustedUpdateAddress(L"https://up.example/u"));
  EXPECT_TRUE(IsTrustedUpdateAddress(L"http://127.0.0.1:17080/u"));
  EXPECT_TRUE(IsTrustedUpdateAddress(L"http://localhost/u"));
  EXPECT_TRUE(IsTrustedUpdateAddress(L"http://127.1.2.3/u"));
  EXPECT_FALSE(IsTrustedUpdateAddress(L"http://up.example/u"));
  EXPECT_FALSE(IsTrustedUpdateAddress(L"http://127.0.0.1.evil.example/u"));
  // Loopback lifts the demand for https from plain http, not from other schemes.
  EXPECT_FALSE(IsTrustedUpdateAddress(L"ftp://127.0.0.1/u"));
  // A single space is what an unfilled UpdateInfo field holds, so an address missing from the
  // description arrives here in this form.
  EXPECT_FALSE(IsTrustedUpdateAddress(L" "));
}

TEST(UpdateRulesTest, PackageFileNames) {
  EXPECT_EQ(PackageFileName("https://h/p/ztclient-1.3.2.0-partial.pkg"), "ztclient-1.3.2.0-partial.pkg");
  // A backslash separates like a slash, so the name is "win.pkg" and not "p\win.pkg".
  EXPECT_EQ(PackageFileName("https://h/p\\win.pkg"), "win.pkg");
  // An empty result means the address gives no usable file name. The last address is refused
  // although it ends in a plain "etc", so more than the piece after the last separator counts.
  for (const char* bad : {"https://h/p/", "no-slash", " ", "https://h/.", "https://h/..", "https://h/a\x01.pkg",
                          "https://h\\x/../../etc"}) {
    EXPECT_EQ(PackageFileName(bad), "") << bad;
  }
}

TEST(UpdateRulesTest, Sha512MatchesTheStandardVectors) {
  struct Case {
    std::string input;
    const char* digest;
  };
  const std::vector<Case> cases = {
      {"abc",
       "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80"
       "E2A"
       "9AC94FA54CA49F"},
      {"",
       "CF83E1357EEFB8BDF1542850D66D8007D620E4050B5715DC83F4A921D36CE9CE47D0D13C5D85F2B0FF8318D2877EEC2F63B931BD47417A8"
       "1A5"
       "38327AF927DA3E"},
      {std::string(1000000, 'a'),
       "E718483D0CE769644E2E42C7BC15B4638E1F98B13B2044285632A803AFA973EBDE0FF244877EA60A4CB0432CE577C31BEB009C5C2C49AA2"
       "E4E"
       "ADB217AD8CC09B"},
  };
  for (const Case& c : cases) {
    // A context serves one digest: Init, then Update as often as needed, then Final. For the empty
    // input the loop makes no Update call, and Final follows Init directly.
    Sha512Context context;
    Sha512Init(context);
    // Fed in uneven pieces, as a file is read.
    for (size_t at = 0; at < c.input.size(); at += 4093) {
      // 4093 is no multiple of SHA-512's 128-byte block, so the context must carry a rest from
      // call to call. The million bytes take 245 calls, the last with 1308 bytes; std::min keeps
      // that one inside the input.
      Sha512Update(context, c.input.data() + at, std::min<size_t>(4093, c.input.size() - at));
    }
    Sha512Final(context);
    // Final leaves the digest in `text` as upper-case hex.
    EXPECT_EQ(std::string(context.text), c.digest) << c.input.size();
  }
}

// The description file read into the record: the fields it fills and the
// ones it leaves at " ".
TEST(UpdateRulesTest, DescriptionFileFillsTheRecord) {
  struct Case {
    const char* name;
    const char* json;
    // The expected return value: false when the file holds no JSON object, true even when an
    // object fills few of the fields.
    bool read;
    std::string version, desc, completeUrl, partialUrl;
  };
  // "type" is matched without regard to case. Entries of "patch" that are no objects or have
  // another type are passed over, a "patch" that is no array is ignored, and a member of the wrong
  // JSON type leaves its field at " ".
  const std::vector<Case> cases = {
      {"full",
       R"({"Type":"1","Version":"1.3.2.0","desc":"新","Detailsurl":"d","patch":[)"
       R"({"type":"partial","url":"https://h/p.pkg"},{"type":"complete","url":"https://h/c.pkg"}]})",
       true, "1.3.2.0", "新", "https://h/c.pkg", "https://h/p.pkg"},
      {"capital type", R"({"patch":[{"type":"COMPLETE","url":"https://h/c.pkg"},7,{"type":"other"}]})", true, " ", " ",
       "https://h/c.pkg", " "},
      {"patch as an object", R"({"Version":"1.3.2","patch":{"type":"complete","url":"u"}})", true, "1.3.2", " ", " ",
       " "},
      {"members that are no strings", R"({"Version":1.4,"desc":null,"patch":[{"type":"partial","url":5}]})", true, " ",
       " ", " ", " "},
      {"no JSON", "{\"Version\":", false, " ", " ", " ", " "},
      {"no object", "[1]", false, " ", " ", " ", " "},
  };
  const std::string path = zt_test::TempDir() + "update.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zt_test::WriteFile(path, c.json);
    // A new record for each case: a field that is not filled would otherwise still show the value
    // of the case before.
    UpdateInfo info;
    EXPECT_EQ(LoadUpdateInfo(zt::Utf8ToWide(path), info), c.read);
    EXPECT_EQ(info.Version, c.version);
    EXPECT_EQ(info.desc, c.desc);
    EXPECT_EQ(info.Complete.url, c.completeUrl);
    EXPECT_EQ(info.Partial.url, c.partialUrl);
  }
  UpdateInfo untouched;
  EXPECT_FALSE(LoadUpdateInfo(zt::Utf8ToWide(zt_test::TempDir() + "absent.json"), untouched));
  EXPECT_EQ(untouched.Type, " ");
}

TEST(UpdateRulesTest, UpdateNameReplacesTheDescriptionFileName) {
  const std::string dir = Narrow(GetUpdateDir());
  EXPECT_EQ(dir, zt_test::TempDir() + "Velmorinth/update/");
  // The folder has to exist once GetUpdateDir has returned, with access for its owner alone
  // (0700).
  EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(Narrow(GetUpdateInfoPath()), dir + "update.json");
  // The setting changes the file name and leaves the folder; when it is empty, the name is
  // "update.json".
  ZtGlobal::GetInstance()->Set("UpdateName", std::string("beta.json"), false);
  EXPECT_EQ(Narrow(GetUpdateInfoPath()), dir + "beta.json");
  ZtGlobal::GetInstance()->Set("UpdateName", std::string(), false);
}

TEST(UpdateRulesTest, CleaningEmptiesTheUpdaterCopiesAndKeepsSubFolders) {
  const std::string dir = zt_test::TempDir() + "up/";
  // The updater's copies at several depths, with a downloaded package among them that is not one
  // of the copies.
  for (const char* file : {"ztupdater", "libztbase.so", "img0/Pop_up_box_logo.png", "img0/updater/a.png",
                           "img0/updater/deep/b.png", "cfg/global.json", "ztclient-1.3.2.0-complete.pkg"}) {
    zt_test::WriteFile(dir + file, "x");
  }
  RemoveUpdaterCopies(dir);
  for (const char* gone : {"ztupdater", "libztbase.so", "img0/Pop_up_box_logo.png", "img0/updater/a.png",
                           "img0/updater/deep/b.png", "cfg/global.json"}) {
    EXPECT_FALSE(fs::exists(dir + gone)) << gone;
  }
  EXPECT_TRUE(fs::is_directory(dir + "img0/updater/deep"));
  EXPECT_TRUE(fs::exists(dir + "ztclient-1.3.2.0-complete.pkg"));
}

// ---- Against the simulator's update server ----------------------------------------

class UpdateSimTest : public zt_http_test::SimWebTest {
 protected:
  void SetUp() override {
    SimWebTest::SetUp();
    // copy_file creates no folders, so cfg has to be there before the public key for the
    // description's signature is put into it.
    fs::create_directories(program_.Cfg());
    fs::copy_file(zt_test::SourceDir() + kUpdateKeyFile, program_.Cfg("updatekey.pub.pem"));
    ZtGlobal::GetInstance()->Set("UpdateUrl", Narrow(Url("/update/")), false);
  }
  void TearDown() override {
    ZtGlobal::GetInstance()->Set("UpdateUrl", std::string(), false);
    SimWebTest::TearDown();
  }
  // Options are built afresh, so a flag from an earlier offer does not carry over. The ASSERT
  // leaves this helper alone; the calling test runs on after a failure.
  void Offer(const std::string& version, bool noPartial = false, bool chunked = false, bool corrupt = false) {
    ztsim::http::UpdateOptions options;
    options.version = version;
    options.noPartial = noPartial;
    options.chunked = chunked;
    options.corrupt = corrupt;
    ASSERT_TRUE(sim_->SetUpdate(options));
  }
  // Counts by substring, so a target without ".sig" would also count the request for its
  // signature.
  int RequestsFor(const std::string& part) const {
    int count = 0;
    for (const auto& request : sim_->WebRequests()) count += request.target.find(part) != std::string::npos;
    return count;
  }

  zt_test::ProgramFolder program_;
};

TEST_F(UpdateSimTest, OffersASignedNewerRelease) {
  Offer("1.3.2.0");
  UpdateInfo info;
  ASSERT_TRUE(QueryNewVersion(info));
  EXPECT_EQ(info.Version, "1.3.2.0");
  EXPECT_NE(info.desc, " ");
  EXPECT_EQ(PackageFileName(info.Partial.url), "ztclient-1.3.2.0-partial.pkg");
  // The signature is fetched from the description's own address with ".sig" added.
  EXPECT_EQ(RequestsFor("/update/1.3.1.117.5.sig"), 1);

  Offer("1.3.1.117");
  UpdateInfo same;
  EXPECT_FALSE(QueryNewVersion(same));
  // False here means "not newer", not "failed": the description passed its check and filled the
  // record.
  EXPECT_EQ(same.Version, "1.3.1.117");
}

TEST_F(UpdateSimTest, AnUnsignedOrWronglySignedDescriptionFindsNothing) {
  Offer("1.3.2.0");
  AnswerRaw("/update/1.3.1.117.5.sig", zt_http_test::RawReply("404 Not Found", {"Content-Length: 0"}, ""));
  UpdateInfo info;
  EXPECT_FALSE(QueryNewVersion(info));
  // A description whose signature could not be fetched does not stay on disk.
  EXPECT_FALSE(fs::exists(Narrow(GetUpdateInfoPath())));

  AnswerRaw("/update/1.3.1.117.5.sig", zt_http_test::RawReply("200 OK", {"Content-Length: 64"}, std::string(64, 's')));
  EXPECT_FALSE(QueryNewVersion(info));
  EXPECT_EQ(info.Version, " ");
  EXPECT_FALSE(DownloadPackage(Partial, {}));
}

TEST_F(UpdateSimTest, AnAddressOffThisMachineWithoutHttpsIsNotAsked) {
  // Replaces the simulator's address from SetUp; TearDown clears it again.
  ZtGlobal::GetInstance()->Set("UpdateUrl", std::string("http://update.example/update/"), false);
  UpdateInfo info;
  EXPECT_FALSE(QueryNewVersion(info));
}

TEST_F(UpdateSimTest, PackagesDownloadWithProgressAndPassTheirDigest) {
  Offer("1.3.2.0", false, true);
  UpdateInfo info;
  ASSERT_TRUE(QueryNewVersion(info));
  // Starts with a value, so that the nullopt expected below can come from the callback alone.
  std::optional<std::uint64_t> lastAnnounced = 1;
  std::uint64_t written = 0;
  ASSERT_TRUE(DownloadPackage(Partial, [&](std::uint64_t soFar, std::optional<std::uint64_t> announced) {
    written = soFar;
    lastAnnounced = announced;
  }));
  EXPECT_EQ(written, 256u * 1024);
  EXPECT_EQ(lastAnnounced, std::nullopt);  // chunked: no length to draw a percentage from
  // The server writes its digests in lower case.
  EXPECT_EQ(Narrow(VerifyPackage(Partial)), Narrow(GetUpdateDir()) + "ztclient-1.3.2.0-partial.pkg");
  // An empty path is the answer for a package that cannot be used.
  EXPECT_EQ(VerifyPackage(Complete), L"");  // not downloaded

  // A package that fails its digest is not kept for a later start to find.
  Offer("1.3.2.0", false, false, true);
  // DownloadPackage is given no record and goes by the description the last check stored, so a new
  // offer needs a new check first. The check succeeds because the damage is in the package, not in
  // the signed description.
  ASSERT_TRUE(QueryNewVersion(info));
  EXPECT_FALSE(DownloadPackage(Complete, {}));
  EXPECT_FALSE(fs::exists(Narrow(PackagePath(info, Complete))));
}

TEST_F(UpdateSimTest, AnswersLongerThanTheirFileFailAndLeaveNothingBehind) {
  // A download is written under its name with ".part" added, so such a file in the update folder
  // is the trace of one that broke off.
  const auto nothingPartial = [] {
    for (const auto& entry : fs::directory_iterator(Narrow(GetUpdateDir()))) {
      if (entry.path().extension() == ".part") return false;
    }
    return true;
  };
  ztsim::http::UpdateOptions options;
  options.version = "1.3.2.0";
  UpdateInfo info;
  // A signed description of release notes fits; one past the bound is not read.
  for (const auto& [bytes, fits] : {std::pair{kMaxDescriptionBytes - 1024, true}, {kMaxDescriptionBytes + 1, false}}) {
    SCOPED_TRACE(bytes);
    options.descriptionBytes = bytes;
    ASSERT_TRUE(sim_->SetUpdate(options));
    // kFailed keeps a check that could not be completed apart from one that found nothing newer.
    EXPECT_EQ(CheckNewVersion(info), fits ? VersionCheck::kNewer : VersionCheck::kFailed);
    EXPECT_EQ(fs::exists(Narrow(GetUpdateInfoPath())), fits);
    EXPECT_TRUE(nothingPartial());
  }

  // A package longer than its description says.
  options.descriptionBytes = 0;
  // The signed description states one byte less than the package has; the check does not notice,
  // and the download has to.
  options.sizeShortBy = 1;
  ASSERT_TRUE(sim_->SetUpdate(options));
  ASSERT_EQ(CheckNewVersion(info), VersionCheck::kNewer);
  EXPECT_FALSE(DownloadPackage(Partial, {}));
  EXPECT_FALSE(fs::exists(Narrow(PackagePath(info, Partial))));
  EXPECT_TRUE(nothingPartial());

  // An answer that announces no length ends where the bound is passed.
  AnswerRaw("/long", zt_http_test::RawReply("200 OK", {"Connection: close"}, std::string(4096, 's')));
  const std::wstring path = GetUpdateDir() + L"long.bin";
  // The braces hold the byte bound, the time bound and the cancel flag. The result is 0 for a
  // failed download and 1 for a complete one.
  EXPECT_EQ(HttpDownloadFile(Url("/long"), path, {}, {kSignatureBytes, {}, nullptr}), 0);
  EXPECT_FALSE(fs::exists(Narrow(path)));
  EXPECT_TRUE(nothingPartial());
}

TEST_F(UpdateSimTest, ASlowAnswerEndsAtItsTimeBoundOrWhenCancelled) {
  ztsim::http::WebScript slow{"/slow", 200, "application/octet-stream", std::string(1000, 'x'), false};
  // 1000 bytes in pieces of 100, 50 ms apart, take nearly half a second, so the 200 ms bound below
  // falls in the middle of the answer.
  slow.piece = 100;
  slow.interval = std::chrono::milliseconds(50);
  sim_->ScriptWebAnswer(slow);
  const std::wstring path = GetUpdateDir() + L"slow.bin";
  const auto nothingLeft = [&] { return !fs::exists(Narrow(path)) && !fs::exists(Narrow(path) + ".part"); };

  EXPECT_EQ(HttpDownloadFile(Url("/slow"), path, {}, {0, std::chrono::milliseconds(200), nullptr}), 0);
  EXPECT_TRUE(nothingLeft());

  std::atomic<bool> cancel{false};
  const auto cancelOnFirstBytes = [&](std::uint64_t written, std::optional<std::uint64_t>) {
    // Waiting for the first bytes makes the cancel come after the transfer has begun, when there
    // is something to clear away.
    if (written > 0) cancel = true;
  };
  EXPECT_EQ(HttpDownloadFile(Url("/slow"), path, cancelOnFirstBytes, {0, std::chrono::milliseconds(0), &cancel}), 0);
  EXPECT_TRUE(nothingLeft());

  // The same scripted answer without a bound or a flag arrives whole, so the two failures above
  // came from the limits and did not block the path for a later download.
  ASSERT_EQ(HttpDownloadFile(Url("/slow"), path), 1);
  EXPECT_EQ(fs::file_size(Narrow(path)), 1000u);
}

}  // namespace
