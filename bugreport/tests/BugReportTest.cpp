// The crash-report program against the simulator's upload receiver: the
// prompt from "cfg/bugreport.json", the multipart body byte for byte with
// its declared length, a dump larger than one read, every dump of the
// folder in listing order, the results of bad arguments and addresses, and
// the program itself: its box, OK, no OK and no configuration.
#include <dirent.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/msgbox/MsgBoxDlgEx.h"
#include "ZTControls/tests/BoxScript.h"
#include "ZTControls/tests/ControlTest.h"
#include "bugreport/BugReportApp.h"
#include "bugreport/BugReportConfig.h"
#include "bugreport/DumpUpload.h"
#include "platform/base/Paths.h"
#include "platform/base/testing/Picture.h"
#include "platform/base/testing/TestSupport.h"
#include "sim/Simulator.h"
#include "ztbase/config/ZtCfg.h"

namespace fs = std::filesystem;
using zt_controls_test::BoxScript;
using Box = CMsgBoxDlgEx;

namespace {

// Used for the address the dumps go to and for picking the uploads out of the simulator's
// requests.
constexpr const char* kUploadPath = "/bugreport/upload";

// The body the receiver must get for a dump, written out row by row.
std::string ExpectedBody(const std::string& fileName, const std::string& bytes) {
  // Spelled out without kUploadBoundary, so a changed boundary fails the comparison instead of
  // changing both sides. A delimiter is "--" before "----devevud----", six dashes in front; the
  // last one has two more behind it.
  return "------devevud----\r\n"
         "Content-Disposition: form-data; name=\"recordid\"\r\n\r\n"
         "1\r\n"
         "------devevud----\r\n"
         "Content-Disposition: form-data; name=\"upfile\"; filename=\"" +
         fileName +
         "\"\r\n"
         "Content-Type: application/x-www-form-urlencoded\r\n"
         "Content-Transfer-Encoding: binary\r\n\r\n" +
         bytes +
         "\r\n------devevud----\r\n"
         "Content-Disposition: form-data; name=\"submitted\"\r\n\r\n"
         "hello\r\n"
         "------devevud------\r\n";
}

std::string Header(const ztsim::http::WebRequest& request, const std::string& name) {
  for (const auto& [key, value] : request.headers) {
    if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
  }
  return "<none>";
}

// The name after `filename="` in a body.
std::string UploadedName(const std::string& body) {
  size_t at = body.find("filename=\"");
  if (at == std::string::npos) return {};
  // Skips the 10 characters of the search text, so the name runs from here to the next quote.
  at += 10;
  return body.substr(at, body.find('"', at) - at);
}

// Only the web side matters here: the shipped market cut to one contract
// and a few days, so that the simulator starts at once.
std::string SmallMarket() {
  rapidjson::Document market;
  EXPECT_TRUE(ZtCfg::ParseJson(zt_test::SourceDir() + "sim/data/market.json", market));
  market["historyDays"].SetInt(2);
  market["intradayDays"].SetInt(1);
  rapidjson::Value& exchanges = market["exchanges"];
  while (exchanges.Size() > 1) exchanges.PopBack();
  // The reference is taken after the other exchanges are gone and points into the first, which
  // stays.
  rapidjson::Value& instruments = exchanges[0]["Instruments"];
  while (instruments.Size() > 1) instruments.PopBack();
  const std::string path = zt_test::TempDir() + "market.json";
  EXPECT_TRUE(ZtCfg::PutJson(path, market, false));
  return path;
}

// Gives each test a simulator of its own, a script for the message boxes, and the dump folder that
// the code under test uses. A test queues its answers in the script before it calls code that
// shows a box.
class BugReportTest : public zt_controls_test::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    script = std::make_unique<BoxScript>();
    ztsim::SimOptions options = ztsim::InProcessOptions(zt_test::SourceDir());
    options.marketFile = SmallMarket();
    sim = std::make_unique<ztsim::Simulator>(options);
    std::string error;
    // ASSERT, because without the receiver no test body here means anything; a fatal failure in
    // SetUp skips the body.
    ASSERT_TRUE(sim->Start(error)) << error;
    // Built from the running simulator's root, not from the fixed port in the shipped
    // configuration.
    address = ZtCfg::UTF8toUNICODE(sim->WebRoot() + kUploadPath);
    // The same call UploadDumpFiles makes, so both look at one folder. The path ends with a slash,
    // and names are appended to it directly.
    dumps = zt::GetProductFolder();
    ASSERT_FALSE(dumps.empty());
  }

  void TearDown() override {
    // Has to be asked before the script is released; an answer left over means that an expected
    // box did not appear.
    EXPECT_TRUE(script->Done()) << "a box that should have been shown was not";
    script.reset();
    sim->Stop();
    ControlTest::TearDown();
  }

  // The shipped configuration with the simulator's address.
  void UseShippedConfig() const {
    std::string shipped = zt_test::ReadFile(zt_test::SourceDir() + "cfg/bugreport.json");
    const std::string url = "http://127.0.0.1:17080/bugreport/upload";
    // If the shipped file no longer holds this address, find gives npos and replace throws, so the
    // test fails instead of sending to a fixed port.
    shipped.replace(shipped.find(url), url.size(), sim->WebRoot() + kUploadPath);
    ASSERT_TRUE(zt_test::WriteFile(program->Cfg("bugreport.json"), shipped));
  }

  std::string MakeDump(const std::string& name, const std::string& bytes) const {
    EXPECT_TRUE(zt_test::WriteFile(dumps + name, bytes));
    return dumps + name;
  }

  // Filters by target, so other requests to the simulator do not count. Refused uploads are
  // included, since they reached the server.
  std::vector<ztsim::http::WebRequest> Uploads() const {
    std::vector<ztsim::http::WebRequest> uploads;
    for (const auto& request : sim->WebRequests()) {
      if (request.target == kUploadPath) uploads.push_back(request);
    }
    return uploads;
  }

  // The dumps of the folder in the order the folder lists them.
  std::vector<std::string> ListedDumps() const {
    std::vector<std::string> names;
    DIR* dir = ::opendir(dumps.c_str());
    while (const dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (name.size() > 4 && name.ends_with(".dmp") && fs::is_regular_file(dumps + name)) names.push_back(name);
    }
    ::closedir(dir);
    return names;
  }

  std::unique_ptr<BoxScript> script;
  std::unique_ptr<ztsim::Simulator> sim;
  std::wstring address;
  std::string dumps;
};

}  // namespace

TEST_F(BugReportTest, TheConfigurationGivesTheAddressAndThePromptLines) {
  // In the first case info2 is absent and leaves an empty line, while info3 lies beyond the count
  // of 2. A numeric count, "x2" and "-3" all give no lines; " 1" is read as 1 because leading
  // blanks are skipped. The member "count" counts too: with info1 and info2 there are three
  // members, so a huge count gives three lines, the last empty. Twenty nines saturate the
  // conversion and are then cut to two.
  struct Case {
    const char* json;  // null: no file
    std::vector<std::wstring> list;
    std::wstring prompt;
  } cases[] = {
      {R"({"Transfer":{"url":"https://h/u"},"Caution_Info":{"count":"2","info1":"info1","info3":"info3"}})",
       {L"https://h/u", L"info1", L""},
       L"info1\r\n\r\n"},
      {R"({"Transfer":{"url":"https://h/u"},"Caution_Info":{"count":2,"info1":"a"}})", {L"https://h/u"}, L""},
      {R"({"Caution_Info":{"count":"x2","info1":"a"}})", {L" "}, L""},
      {R"({"Caution_Info":{"count":"-3","info1":"a"}})", {L" "}, L""},
      {R"({"Transfer":{"url":7},"Caution_Info":{"count":" 1","info1":"程序"}})", {L" ", L"程序"}, L"程序\r\n"},
      // A count far beyond the members is cut to their number.
      {R"({"Caution_Info":{"count":"1000000000","info1":"a","info2":"b"}})",
       {L" ", L"a", L"b", L""},
       L"a\r\nb\r\n\r\n"},
      {R"({"Caution_Info":{"count":"99999999999999999999","info1":"a"}})", {L" ", L"a", L""}, L"a\r\n\r\n"},
      {R"({"Transfer":)", {}, L""},
      {nullptr, {}, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json != nullptr ? c.json : "no file");
    // Clears the file of the previous case, or the case without a file would read that one.
    fs::remove(program->Cfg("bugreport.json"));
    if (c.json != nullptr) {
      ASSERT_TRUE(zt_test::WriteFile(program->Cfg("bugreport.json"), c.json));
    }
    EXPECT_EQ(LoadBugReportConfig(), c.list);
    EXPECT_EQ(BuildPrompt(), c.prompt);
  }
}

TEST_F(BugReportTest, AnUploadSendsTheMultipartBodyByteForByteWithItsLength) {
  // The explicit length keeps the zero byte and what follows it: 4 letters, the zero, CR LF, 11
  // characters resembling the boundary and 2 more bytes make 20. Text handling anywhere on the way
  // would damage one of them.
  const std::string bytes = std::string("MDMP\0\r\n--devevud--\xff\x01", 20);
  const std::string path = MakeDump("v1.3-20261217-101500-41-42.dmp", bytes);
  std::string response;
  EXPECT_EQ(UploadDumpFile(address, path, response), kUploadOk);
  EXPECT_EQ(response, "ok");
  std::vector<ztsim::http::WebRequest> uploads = Uploads();
  ASSERT_EQ(uploads.size(), 1u);
  const ztsim::http::WebRequest& request = uploads[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.body, ExpectedBody("v1.3-20261217-101500-41-42.dmp", bytes));
  // The declared length is compared with the bytes that arrived, which ties the total computed in
  // advance to what the body delivered.
  EXPECT_EQ(Header(request, "Content-Length"), std::to_string(request.body.size()));
  EXPECT_EQ(Header(request, "Content-Type"), "multipart/form-data; boundary=----devevud----");
  EXPECT_EQ(Header(request, "Accept"), "*/*");
  EXPECT_EQ(Header(request, "User-Agent"), "ztbugreport");
  // libcurl drops a header that is given with a name and no value, so the receiver must not see
  // it.
  EXPECT_EQ(Header(request, "Expect"), "<none>");
  // UploadDumpFile leaves the file in place; removing it is up to UploadDumpFiles.
  EXPECT_TRUE(fs::exists(path)) << "a dump is never deleted";
}

TEST_F(BugReportTest, ADumpOfManyReadsGoesInOneRequest) {
  std::string bytes(200000, '\0');
  // The pattern repeats every 251 bytes, which does not divide the read size of 65536, so a chunk
  // sent twice or out of order changes the body. It starts 0, 131, 11.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 % 251);
  std::string response;
  EXPECT_EQ(UploadDumpFile(address, MakeDump("big.dmp", bytes), response), kUploadOk);
  std::vector<ztsim::http::WebRequest> uploads = Uploads();
  ASSERT_EQ(uploads.size(), 1u);
  // A plain comparison, so that a failure does not print 200000 bytes of binary data.
  EXPECT_TRUE(uploads[0].body == ExpectedBody("big.dmp", bytes));
  EXPECT_EQ(Header(uploads[0], "Content-Length"), std::to_string(ExpectedBody("big.dmp", bytes).size()));
  EXPECT_EQ(Header(uploads[0], "Expect"), "<none>");
}

TEST_F(BugReportTest, EveryDumpOfTheFolderGoesInListingOrder) {
  UseShippedConfig();
  // Each dump contains its own name, so the loop below can check that name and content belong
  // together.
  for (const char* name : {"v1.3-a.dmp", "v1.3-b.dmp", "v1.3-c.dmp"}) MakeDump(name, name);
  MakeDump("notes.txt", "not a dump");
  // A directory with the right ending and the text file above must both be passed over, which
  // leaves the count at 3.
  fs::create_directory(dumps + "folder.dmp");
  // Listed before the upload, because the dumps are gone from the folder afterwards.
  const std::vector<std::string> listed = ListedDumps();
  EXPECT_EQ(UploadDumpFiles(), 3);
  std::vector<std::string> sent;
  for (const auto& request : Uploads()) {
    sent.push_back(UploadedName(request.body));
    EXPECT_EQ(request.body, ExpectedBody(sent.back(), sent.back()));
  }
  EXPECT_EQ(sent, listed);
  EXPECT_EQ(sent.size(), 3u);
}

TEST_F(BugReportTest, ADumpFolderThatIsNotOurOwnIsNotRead) {
  UseShippedConfig();
  const std::string elsewhere = zt_test::TempDir() + "elsewhere/";
  ASSERT_TRUE(zt_test::WriteFile(elsewhere + "v1.3-planted.dmp", "planted"));
  fs::remove_all(dumps);
  // The trailing slash is cut off, since the link itself takes the place of the folder. From here
  // on the dump folder's path leads to a directory elsewhere that holds a file with a matching
  // name.
  fs::create_directory_symlink(elsewhere, dumps.substr(0, dumps.size() - 1));
  UploadDumpFiles();
  EXPECT_TRUE(Uploads().empty());
}

TEST_F(BugReportTest, BadArgumentsAndAddressesAreRefusedBeforeAnythingIsSent) {
  // The dump exists, so the refused addresses cannot be mistaken for a file that fails to open.
  const std::string dump = MakeDump("v1.3-x.dmp", "dump");
  const std::wstring closed =
      L"http://127.0.0.1:" + std::to_wstring(zt_test::FreeLoopbackPort()) + L"/bugreport/upload";
  struct Case {
    std::wstring address;
    std::string path;
    int result;
  } cases[] = {
      {L"", dump, kUploadEmptyArgument},
      {address, "", kUploadEmptyArgument},
      {L" ", dump, kUploadBadAddress},
      {L"ftp://127.0.0.1/bugreport/upload", dump, kUploadBadAddress},
      // A dump goes over plain http only to this machine.
      {L"http://192.0.2.7/bugreport/upload", dump, kUploadBadAddress},
      {L"http:///bugreport/upload", dump, kUploadBadAddress},
      {L"127.0.0.1/bugreport/upload", dump, kUploadBadAddress},
      {closed, dump, kUploadFailed},
  };
  for (const Case& c : cases) {
    std::string response;
    EXPECT_EQ(UploadDumpFile(c.address, c.path, response), c.result) << ZtCfg::UNICODEtoUTF8(c.address);
  }
  EXPECT_TRUE(Uploads().empty());
}

TEST_F(BugReportTest, ADumpGoneBeforeItIsReadSaysSoAndSendsNothing) {
  std::wstring shown;
  // Queued before the call, because the box blocks UploadDumpFile until the script presses its
  // button.
  script->Then([&](Box& box) {
    shown = box.m_strText.GetString();
    BoxScript::PressOn(box, Box::kOkId);
  });
  std::string response;
  EXPECT_EQ(UploadDumpFile(address, dumps + "v1.3-gone.dmp", response), kUploadCannotOpen);
  EXPECT_EQ(shown, L"Unable to open the file.");
  EXPECT_TRUE(Uploads().empty());
}

TEST_F(BugReportTest, TheProgramAsksToSendAndSendsEveryDumpOnce) {
  UseShippedConfig();
  MakeDump("v1.3-20261217-101500-41-41.dmp", "first");
  MakeDump("v1.3-20261217-101501-43-44.dmp", "second");
  std::vector<UINT> buttons;
  std::wstring caption, text;
  script->Then([&](Box& box) {
    caption = box.m_strCaption.GetString();
    text = box.m_strText.GetString();
    // Walks the ids upwards, so the visible buttons are collected in the order of their ids and
    // not in their order on the box.
    for (UINT id = Box::kAbortId; id <= Box::kYesId; ++id) {
      CWnd* button = box.GetDlgItem(static_cast<int>(id));
      if (button != nullptr && button->IsWindowVisible()) buttons.push_back(id);
    }
    EXPECT_EQ(static_cast<CZTButton*>(box.GetDlgItem(Box::kOkId))->GetButtonText(), CString(L"发送"));
    EXPECT_TRUE(zt_test::MatchesPicture(box.m_hWnd, "bugreport_prompt", {2, 0}));
    // OK is the button captioned 发送, and it is the one result that starts the upload.
    BoxScript::PressOn(box, Box::kOkId);
  });
  Cztbugreport app;
  // The whole run happens inside InitInstance: box, answer and uploads. FALSE means that no
  // message loop follows.
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(app.ExitInstance(), 0);
  EXPECT_EQ(caption, L"错误报告");
  // Every prompt line ends with CR LF, the last one too.
  EXPECT_EQ(text,
            L"程序遇到问题需要关闭，我们对此引起的不便深表歉意。\r\n是否将错误报告发送给我们，以帮助改进程序？\r\n");
  EXPECT_EQ((std::vector<UINT>{Box::kCancelId, Box::kOkId}), buttons);
  EXPECT_EQ(Uploads().size(), 2u);
  // Both dumps were taken by the server, so both files must have been removed.
  EXPECT_TRUE(ListedDumps().empty());
}

TEST_F(BugReportTest, TwoCrashesUploadTwoDumpsAndARefusedOneWaitsForTheNext) {
  UseShippedConfig();
  const auto report = [&] {
    // Each report shows one box, so each needs one answer queued before it.
    script->Then([](Box& box) { BoxScript::PressOn(box, Box::kOkId); });
    Cztbugreport app;
    app.InitInstance();
    app.ExitInstance();
  };
  MakeDump("v1.3-20261217-101500-41-41.dmp", "first crash");
  report();
  MakeDump("v1.3-20261217-111500-52-52.dmp", "second crash");
  report();
  std::vector<std::string> sent;
  for (const auto& request : Uploads()) sent.push_back(UploadedName(request.body));
  // Exactly two entries: the second report did not send the first dump again.
  EXPECT_EQ(sent, (std::vector<std::string>{"v1.3-20261217-101500-41-41.dmp", "v1.3-20261217-111500-52-52.dmp"}));

  // A server that refuses a dump has not got it.
  sim->ScriptWebAnswer({kUploadPath, 500, "text/plain", "busy", false});
  MakeDump("v1.3-20261217-121500-63-63.dmp", "third crash");
  report();
  // The answer 500 makes the upload refused, so the dump stays in the folder.
  EXPECT_EQ(ListedDumps(), std::vector<std::string>{"v1.3-20261217-121500-63-63.dmp"});
  sim->ClearWebScript();
  report();
  EXPECT_TRUE(ListedDumps().empty());
  // One upload for each of the first two crashes, one refused and one repeated after the server
  // recovered: four requests for three dumps.
  EXPECT_EQ(Uploads().size(), 4u);
}

TEST_F(BugReportTest, TheReportEndsTheIndicatorServiceOfItsOwnFolderOnly) {
  const std::string other = zt_test::TempDir() + "other/";
  fs::create_directories(other);
  std::vector<pid_t> services;
  for (const std::string& folder : {program->Path(), other}) {
    const std::string service = folder + kDataServiceProgram;
    // A copy of sleep stands in under the service's name, once in the program's folder and once in
    // another, so the two processes differ by folder alone.
    fs::copy_file("/bin/sleep", service, fs::copy_options::overwrite_existing);
    fs::permissions(service, fs::perms::owner_all);
    pid_t pid = 0;
    // posix_spawn takes pointers to non-const characters. The 60 seconds outlast the test, and a
    // process left behind by a failure ends by itself.
    char* argv[] = {const_cast<char*>(service.c_str()), const_cast<char*>("60"), nullptr};
    ASSERT_EQ(posix_spawn(&pid, service.c_str(), nullptr, nullptr, argv, environ), 0);
    services.push_back(pid);
  }
  // Escape declines the upload; the service is ended before the box appears, whatever the answer.
  script->Then([](Box&) { zt::headless::PressKey(VK_ESCAPE); });
  {
    Cztbugreport app;
    app.InitInstance();
    app.ExitInstance();
  }
  int status = 0;
  // The service is a child of the test, so it can be waited for even if it has already ended.
  ASSERT_EQ(::waitpid(services[0], &status, 0), services[0]);
  // Ended by a signal, which rules out that sleep simply ran its time.
  EXPECT_TRUE(WIFSIGNALED(status));
  // With WNOHANG, 0 means that the child is still running.
  EXPECT_EQ(::waitpid(services[1], &status, WNOHANG), 0) << "another install's service";
  ::kill(services[1], SIGKILL);
  ::waitpid(services[1], &status, 0);
}

TEST_F(BugReportTest, WithoutOKOrWithoutAConfigurationNothingIsUploaded) {
  MakeDump("v1.3-20261217-101500-41-41.dmp", "dump");
  UseShippedConfig();
  // Any result but IDOK skips the upload, here with a valid configuration and a dump waiting.
  script->Then([](Box&) { zt::headless::PressKey(VK_ESCAPE); });
  {
    Cztbugreport app;
    app.InitInstance();
    app.ExitInstance();
  }
  fs::remove(program->Cfg("bugreport.json"));
  // A start value that differs from the expected empty text proves that the box was shown.
  std::wstring text = L"unset";
  script->Then([&](Box& box) {
    text = box.m_strText.GetString();
    // OK is pressed this time: UploadDumpFiles is reached, finds no configuration and returns
    // before sending.
    BoxScript::PressOn(box, Box::kOkId);
  });
  {
    Cztbugreport app;
    app.InitInstance();
    app.ExitInstance();
  }
  EXPECT_EQ(text, L"");
  EXPECT_TRUE(Uploads().empty());
}
