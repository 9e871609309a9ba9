// The tick list page against the in-process simulator and the real data
// centre: the contract from page-9 steps and the bus, the static reply that
// leads to the tick subscription, replies applied only on the timer, the
// export file and the contract ids it refuses. With a picture of the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/testing/Picture.h"
#include "protocol/msgid.pb.h"
#include "protocol/quote.pb.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztwnd/framework/StepManager.h"
#include "ztwnd/quote/QuoteTickMainWnd.h"
#include "ztwnd/quote/tests/QuotePanelTesting.h"

namespace {

namespace fs = std::filesystem;

// Drives the page by steps, the bus and a manual clock. Replies wait in the page's queue until the
// apply timer fires, so a test can look at the page between a reply's arrival and its effect.
class TickPageTest : public zt_quote_test::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    // Seed and start time are fixed because the tests compare row counts and a picture, which must
    // not vary with the day of the run.
    ASSERT_TRUE(session.StartSimulator([](ztsim::SimOptions& o) {
      o.seed = 7;
      o.startLocal = "2026-03-03 14:00:00";
    }));
  }
  void Make() {
    Host({0, 0, 1000, 400});
    page_ = std::make_unique<CQuoteTickMainWnd>();
    ASSERT_TRUE(page_->Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 1000, 400),
                              CWnd::FromHandle(host_), 1006));
  }
  // Copies the current step and changes only the page type and the contract, so the other settings
  // carry over.
  void Step(const wchar_t* contract) {
    STEP_CONF step = AfxGetStepManager().GetCurrentStep();
    step.m_PageType = STEP_PAGE_DEAL_DETAIL;
    step.m_strContract = contract;
    AfxGetStepManager().GoStep(step);
  }
  // Counts the SubOn requests whose first object is `obj`, from journal index `from` on. Tests
  // note the journal's size before an action and pass it here, which leaves earlier requests out.
  // The objs_size check must come before objs(0).
  int Count(ztproto::ServiceType service, const std::string& obj, size_t from = 0) {
    int n = 0;
    const auto journal = session.Sim().QuoteRequests();
    for (size_t i = from; i < journal.size(); ++i) {
      const ztproto::Request& r = journal[i].request;
      n += r.service() == service && r.sub() == ztproto::SubOn && r.objs_size() > 0 && r.objs(0) == obj;
    }
    return n;
  }
  // Handles messages, the clock standing still, until the queue holds a reply.
  bool Queued() {
    return zt::headless::RunUntil([&] { return !page_->GetReplyQueue().lock()->Empty(); }, 10000);
  }
  // One tick of the apply timer.
  void Tick() {
    // The clock moves first, so that the timer is due when the messages are handled.
    session.Clock().Advance(CQuoteTickMainWnd::kApplyMs);
    session.Pass();
  }
  bool TicksShown() {
    // One tick is not enough: the static reply has to be applied before the ticks are asked for,
    // and their reply then waits for a later tick.
    return session.PassUntil([&] {
      Tick();
      return !page_->GetTickWnd()->GetRows().empty();
    });
  }

  // Being a member of the derived class, the page is destroyed before the session it talks to.
  std::unique_ptr<CQuoteTickMainWnd> page_;
};

// Follows one page through four contract choices: a first step, the same contract in other case,
// the same contract again by the bus, and one the exchange does not list.
TEST_F(TickPageTest, StepsChooseTheContractAndTheStaticReplyLeadsToTheTicks) {
  Make();
  const size_t before = session.Sim().QuoteRequests().size();
  Step(L"Au(T+D).SGE");
  ASSERT_TRUE(Queued());
  EXPECT_EQ(Count(ztproto::ServiceStaticCode, "SGE", before), 1);
  Step(L"au(t+d).sge");
  // Handles what the second step posted without moving the clock, so the first static reply is
  // still unapplied for the checks below.
  zt::headless::RunUntilIdle();
  EXPECT_EQ(page_->GetCurObj(), "Au(T+D).SGE") << "the second step differs only in case";
  EXPECT_EQ(Count(ztproto::ServiceStaticCode, "SGE", before), 1);
  // The static reply waits for the timer.
  EXPECT_EQ(page_->GetTitleName(), L"-");
  EXPECT_EQ(Count(ztproto::ServiceTick, "Au(T+D).SGE", before), 0);
  // Applying the static reply sets the title and sends the tick request; neither had happened
  // while the reply was queued.
  Tick();
  EXPECT_EQ(page_->GetTitleName(), L"黄金延期");
  ASSERT_TRUE(TicksShown());
  const auto journal = session.Sim().QuoteRequests();
  // Start 0 with count -1 asks for every tick, unlike a quote table's row, which asks for the
  // newest one with -1 and 1.
  for (size_t i = before; i < journal.size(); ++i) {
    const ztproto::Request& r = journal[i].request;
    if (r.service() != ztproto::ServiceTick) continue;
    EXPECT_EQ(r.start(), 0) << "the whole day";
    EXPECT_EQ(r.count(), -1);
  }
  const size_t day = page_->GetTickWnd()->GetRows().size();
  EXPECT_GT(day, 36u);
  CQuoteTickWnd& grid = *page_->GetTickWnd();
  // The grid stands on its last page once the day is loaded.
  EXPECT_EQ(grid.GetCurPage(), grid.GetPageCount() - 1);

  // The bus asks again for the global store's contract, even the same one:
  // the grid starts over and the ticks are asked for again.
  ZtGlobal::GetInstance()->Set(zt::gkey::QuoteCurObjID, std::string("Au(T+D).SGE"), false);
  // The command returns false although the page acts on it; the reply queued next shows that it
  // did.
  EXPECT_FALSE(CCmdCenter::getInstance()->SendCmdToWnd("tickmainWnd?Status=Open"));
  // The data centre has the static codes by now and answers at once.
  ASSERT_TRUE(Queued());
  // Taken after the static reply is queued but before it is applied, so the tick request sent on
  // the next tick is the one counted.
  const size_t again = session.Sim().QuoteRequests().size();
  Tick();
  EXPECT_LT(page_->GetTickWnd()->GetRows().size(), day) << "emptied";
  ASSERT_TRUE(session.PassUntil([&] {
    Tick();
    // Reaching exactly the former count shows the day was loaded afresh; rows added to the old
    // ones would give more.
    return page_->GetTickWnd()->GetRows().size() == day;
  }));
  EXPECT_EQ(Count(ztproto::ServiceTick, "Au(T+D).SGE", again), 1);

  // A contract the exchange does not list: the grid empties, the title
  // stays, and its ticks are asked for all the same.
  const size_t unlisted = session.Sim().QuoteRequests().size();
  // The request is waited for, not the rows, since an unlisted contract brings none.
  Step(L"NOPE.SGE");
  ASSERT_TRUE(session.PassUntil([&] {
    Tick();
    return Count(ztproto::ServiceTick, "NOPE.SGE", unlisted) == 1;
  }));
  EXPECT_TRUE(page_->GetTickWnd()->GetRows().empty());
  EXPECT_EQ(page_->GetTitleName(), L"黄金延期");
}

// A reply of the tick subscription `reqId`.
ztproto::BaseMsg TickReply(int reqId, const std::vector<std::pair<double, std::int64_t>>& ticks) {
  ztproto::Response rsp;
  rsp.set_result(ztproto::ErrServiceOK);
  rsp.set_service(ztproto::ServiceTick);
  ztproto::QuoteData& data = *rsp.add_data();
  data.set_obj("x");
  std::int64_t time = 1772517600;
  for (const auto& [price, volume] : ticks) {
    // All four columns get an entry per tick, because TicksOf reads only as far as the shortest
    // one. The id is 0 throughout; the times rise by one.
    data.mutable_ticks()->add_id(0);
    data.mutable_ticks()->add_time(time++);
    data.mutable_ticks()->add_price(price);
    data.mutable_ticks()->add_volume(volume);
  }
  ztproto::BaseMsg msg;
  msg.mutable_head()->set_msgid(ztproto::Msg_Response);
  // Replies are matched to the kept subscription by this id, so callers pass the page's current
  // GetTickReqId().
  msg.mutable_head()->set_reqid(static_cast<std::uint64_t>(reqId));
  rsp.SerializeToString(msg.mutable_body()->mutable_msgdata());
  return msg;
}

// Switches the export on in the configuration, then checks the file's format, that later batches
// are appended, and that an unsuitable contract id writes nothing.
TEST_F(TickPageTest, TheExportFileTakesEveryBatch) {
  const std::string config = session.Program().Cfg("config.json");
  std::string text = zt_test::ReadFile(config);
  const std::string off = "\"outputtick\": false";
  // The replacement depends on the exact spelling in the shipped file; without this check a
  // changed spelling would make replace throw.
  ASSERT_NE(text.find(off), std::string::npos);
  text.replace(text.find(off), off.size(), "\"outputtick\": true");
  ASSERT_TRUE(zt_test::WriteFile(config, text));
  ASSERT_TRUE(ZtCfg().LoadConfigFile("config.json"));
  Make();
  const std::string folder = session.Program().Path() + "dataout/";
  ASSERT_TRUE(fs::is_directory(folder));

  Step(L"Au(T+D).SGE");
  ASSERT_TRUE(TicksShown());
  const std::string path = folder + "Au(T+D).SGE";
  ASSERT_TRUE(fs::exists(path));
  // The simulator's ticks are already in the file. Removing it lets the line counts below cover
  // the pushed batches alone.
  fs::remove(path);

  page_->GetReplyQueue().lock()->Push(TickReply(page_->GetTickReqId(), {{560.5, 3}, {560.75, 1}, {560.25, 12}}));
  // Called directly instead of through the timer, so the clock stands still between the push and
  // the read.
  page_->UpdateData();
  const std::string first = zt_test::ReadFile(path);
  EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 3);
  EXPECT_EQ(first.substr(first.size() - 2), "\r\n");
  // The first line feed has a carriage return just before it, so the lines end in CR LF.
  EXPECT_EQ(first.find("\r\n"), first.find('\n') - 1);
  const std::string line = first.substr(0, first.find("\r\n"));
  // Two tabs make three fields; price 560.5 and volume 3 come out as "560.50" and "3" after the
  // first.
  ASSERT_EQ(std::count(line.begin(), line.end(), '\t'), 2) << line;
  EXPECT_NE(line.find("\t560.50\t3"), std::string::npos) << line;
  page_->GetReplyQueue().lock()->Push(TickReply(page_->GetTickReqId(), {{561, 2}}));
  page_->UpdateData();
  const std::string second = zt_test::ReadFile(path);
  EXPECT_EQ(second.substr(0, first.size()), first) << "appended";
  // Three lines from the first batch and one from the second.
  EXPECT_EQ(std::count(second.begin(), second.end(), '\n'), 4);

  // Separators, a colon, dots alone, an empty id and a control character each give an empty path,
  // which stands for no export.
  for (const char* id : {"../x", "a/b.SGE", "a\\b.SGE", "C:x.SGE", "..", "", "a\tb.SGE"}) {
    EXPECT_EQ(page_->ExportPath(id), "") << id;
  }
  EXPECT_EQ(page_->ExportPath("Au(T+D).SGE"), path);
  Step(L"a/b.SGE");
  ASSERT_TRUE(session.PassUntil([&] { return page_->GetCurObj() == "a/b.SGE"; }));
  page_->GetReplyQueue().lock()->Push(TickReply(page_->GetTickReqId(), {{561, 2}}));
  page_->UpdateData();
  std::vector<std::string> files;
  // Searches the whole program folder, as an id used unchecked in a path would name b.SGE in a
  // subfolder "a".
  for (const auto& entry : fs::recursive_directory_iterator(session.Program().Path())) {
    if (entry.path().filename() == "b.SGE") files.push_back(entry.path());
  }
  EXPECT_TRUE(files.empty());
  // The refused batch must not land in the previous contract's file either.
  EXPECT_EQ(zt_test::ReadFile(path), second);
}

TEST_F(TickPageTest, Picture) {
  Make();
  Step(L"Au(T+D).SGE");
  ASSERT_TRUE(TicksShown());
  // Focus is set before painting, so the picture shows the grid in its focused state.
  page_->GetTickWnd()->SetFocus();
  page_->Invalidate();
  page_->UpdateWindow();
  EXPECT_TRUE(zt_test::MatchesPicture(host_, "tick_page", {2, 80}));
}

}  // namespace
