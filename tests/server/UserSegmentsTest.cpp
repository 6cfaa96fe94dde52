/*
 * Checks how the game logs in to the segment service with the advertising identifier, fetches the
 * player's segments with the returned ticket and registers them as one ad placement. Most world
 * tests use the in-process server and its stored requests; the refused-ticket tests put a fake
 * transport in its place to hand out tickets of their choosing. The last two tests need no world
 * and call the name splitting and the answer parsing directly.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/FakeWebTransport.h"
#include "engine/net/WebRequest.h"
#include "engine/settings/Settings.h"
#include "engine/time/Time.h"
#include "game/services/GAIDGetter.h"
#include "game/services/GAIDUserSegments.h"
#include "platform/gaid/DesktopGaidPlugin.h"
#include "server/ServerWorldFixture.h"

namespace {

using Velquiz::GAIDUserSegments;
using velquiz_server::Endpoint;
using velquiz_server::Fault;

class UserSegmentsTest : public server_testing::ServerWorldTest {
 protected:
  // The hook is a static member, so the fixture points it at its own list before a test adds the
  // services. Identifier and placement are joined with a colon to let one string comparison cover
  // both.
  UserSegmentsTest() {
    GAIDUserSegments::adsHooks.AddPlacementCustom = [this](const std::string& placement, const std::string& id) {
      placements.push_back(id + ":" + placement);
    };
  }
  GAIDUserSegments& segments() { return *GAIDUserSegments::instance(); }
  std::vector<std::string> placements;
};

TEST_F(UserSegmentsTest, LogsInWithTheAdvertisingIdThenRegistersTheSegmentsAsOnePlacement) {
  addServices(false, true);
  ASSERT_TRUE(advanceUntil([&] { return segments().IsDataSet(); }, 2.0));
  // Two segments give one entry: their names are joined with a bar and registered together.
  EXPECT_EQ(placements, std::vector<std::string>{"GAIDUserSegments:All Players|Level - 1"});
  EXPECT_TRUE(log.contains("###UserSegment: Recieved segments: 2"));
  EXPECT_TRUE(log.contains("###UserSegment: Generated segents: All Players|Level - 1"));
  EXPECT_TRUE(segments().IsHasSegmentByName("Level - 1"));
  // The full name has to match here, while GetSegmentByNamePart below finds the same segment by
  // the part before the separator and reads "1" as its value.
  EXPECT_FALSE(segments().IsHasSegmentByName("Level"));
  ASSERT_TRUE(segments().GetSegmentByNamePart("Level"));
  EXPECT_EQ(segments().GetSegmentByNamePart("Level")->NameValue(), "1");

  // The result is oldest first, so index 0 is the login and index 1 the segment request that uses
  // its ticket.
  const auto calls = server().requests().last(2, "segments");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].path, "/Client/LoginWithCustomID");
  EXPECT_EQ(calls[0].query, "CreateAccount=true&CustomId=" + Velquiz::GAIDGetter::gaid() + "&TitleId=VQ1A2");
  EXPECT_NE(calls[0].headers.find("Content-Type: application/json"), std::string::npos);
  EXPECT_EQ(calls[1].path, "/Client/GetPlayerSegments");
  const auto ticketLine = calls[1].headers.find("X-Authorization: ");
  ASSERT_NE(ticketLine, std::string::npos);
  // The ticket never reaches the log.
  const std::string ticket =
      calls[1].headers.substr(ticketLine + 17, calls[1].headers.find('\n', ticketLine) - ticketLine - 17);
  EXPECT_EQ(log.countContaining(ticket), 0u);
  EXPECT_TRUE(log.contains("###UserSegment: TICKET "));
  EXPECT_TRUE(log.contains("###UserSegment: Received: "));
}

TEST_F(UserSegmentsTest, AnUnreachableServiceIsAskedAgainEveryThreeSeconds) {
  server().setFault(Endpoint::Segments, {Fault::Kind::Down, 0});
  addServices(false, true);
  // The first attempt must fail within a second. The second failure is then timed from that
  // moment, with 0.2 s of slack because time moves in frames.
  ASSERT_TRUE(advanceUntil([&] { return log.countContaining("Repeat request in 3 sec...") >= 1; }, 1.0));
  const float firstFailure = engine::Time::time();
  ASSERT_TRUE(advanceUntil([&] { return log.countContaining("Repeat request in 3 sec...") >= 2; }, 4.0));
  EXPECT_NEAR(engine::Time::time() - firstFailure, 3.0f, 0.2f);
  EXPECT_EQ(log.countContaining("###UserSegment: Error while sending: "), 2u);

  // An empty fault puts the endpoint back to normal. The next scheduled attempt has to succeed
  // without any further push from the test.
  server().setFault(Endpoint::Segments, {});
  ASSERT_TRUE(advanceUntil([&] { return segments().IsDataSet(); }, 4.0));
  // The failed attempts must not have registered a placement of their own.
  EXPECT_EQ(placements.size(), 1u);
}

TEST_F(UserSegmentsTest, AnIdentifierThatIsNotAddressSafeIsEscaped) {
  // A plugin could hand over anything; it must not add parameters to the login address.
  engine::Settings::set("gaidPlugin", {{"neverAnswer", true}});
  addServices(false, true);
  // The getter must exist in the world before the identifier is handed to it.
  frames(1);
  Velquiz::GAIDGetter::instance()->SubmitGaid("a&TitleId=other x");
  ASSERT_TRUE(advanceUntil([&] { return requestsTo(Endpoint::Segments) >= 1; }, 2.0));
  // The front entry is the earliest stored request, so this is the login even if the segment
  // request has already followed it.
  const auto login = server().requests().last(100, "segments").front();
  EXPECT_EQ(login.query, "CreateAccount=true&CustomId=a%26TitleId%3Dother%20x&TitleId=VQ1A2");
}

// A ticket is an outside value headed for a request header: one with a control character could
// end the header and add others, so it is refused, logged without the ticket, and not sent.
class RefusedTicketTest : public UserSegmentsTest, public testing::WithParamInterface<const char*> {};

TEST_P(RefusedTicketTest, IsNotSentAndTheLookupStops) {
  // From here on the handler answers the requests, not the server. The segment call is counted;
  // any other address gets a login answer with the ticket under test.
  auto& transport = engine::FakeWebTransport::install();
  int segmentCalls = 0;
  transport.setHandler([&](const engine::WebRequest& request) {
    if (request.url.find("/Client/GetPlayerSegments") != std::string::npos) {
      ++segmentCalls;
      return engine::FakeWebResponse::ok(R"({"code":200,"status":"OK","data":{"Segments":[]}})");
    }
    const nlohmann::json answer = {{"code", 200}, {"status", "OK"}, {"data", {{"SessionTicket", GetParam()}}}};
    return engine::FakeWebResponse::ok(answer.dump());
  });
  addServices(false, true);
  ASSERT_TRUE(advanceUntil([&] { return log.contains("###UserSegment: TICKET "); }, 2.0));
  // The ticket line is logged before this wait. A further second gives a wrongly sent segment
  // request time to be counted.
  advance(1.0);
  EXPECT_EQ(segmentCalls, 0);
  EXPECT_FALSE(segments().IsDataSet());
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning,
                           "###UserSegment: the session ticket holds control characters; segments are not asked for"));
  // Leaving out the first letter matches both "Injected" and "injected", so one check serves all
  // four tickets.
  EXPECT_EQ(log.countContaining("njected"), 0u);
}

// The tickets hold a carriage return with line feed, a lone line feed, a delete character and a
// tab. The hex escape ends at 7f because the letter i is not a hex digit.
INSTANTIATE_TEST_SUITE_P(ControlCharacters, RefusedTicketTest,
                         testing::Values("T\r\nX-Injected: 1", "T\ninjected", "T\x7finjected", "T\tinjected"));

TEST(SegmentNameTest, SplitsAtTheSeparator) {
  struct Case {
    std::string name, nameName, nameValue;
  };
  // Without a separator the whole text is the name and the value is empty. With two separators the
  // third part is dropped, so "A - B - C" gives "A" and "B". The character U+2336 also separates.
  const Case cases[] = {
      {"Level - 5", "Level", "5"}, {"Level", "Level", ""}, {"", "", ""},
      {"A - B - C", "A", "B"},     {"A\u2336B", "A", "B"},
  };
  for (const auto& c : cases) {
    GAIDUserSegments::Segment segment{"id", c.name, ""};
    EXPECT_EQ(segment.NameName(), c.nameName) << c.name;
    EXPECT_EQ(segment.NameValue(), c.nameValue) << c.name;
  }
}

// Answers whose numbers or flags no member can hold: those members keep their defaults, the
// rest of the answer still reads, and the warning names the member.
TEST(SegmentAnswerTest, NumbersAndFlagsThatDoNotFitKeepTheirDefaults) {
  engine::LogCapture log;
  struct Case {
    const char* body;
    int code;
    const char* warning;
  };
  // Both 1e300 and -3e9 lie outside the range of a 32-bit int, and the text "200" is not converted
  // to a number, so the code stays 0 in those cases. The last case is the control: it fits and
  // must give no warning.
  const Case cases[] = {
      {R"({"code":1e300,"status":"OK","data":{"Segments":[{"Id":"a","Name":"All Players"}]}})", 0,
       "Field 'code' of the segment service's answer is out of range (1e+300): ignored"},
      {R"({"code":-3e9,"status":"OK","data":{"Segments":[{"Id":"a","Name":"All Players"}]}})", 0,
       "Field 'code' of the segment service's answer is out of range (-3000000000.0): ignored"},
      {R"({"code":"200","status":"OK","data":{"Segments":[{"Id":"a","Name":"All Players"}]}})", 0,
       "Field 'code' of the segment service's answer has the wrong type (string): ignored"},
      {R"({"code":200,"status":"OK","data":{"Segments":[{"Id":"a","Name":"All Players"}]}})", 200, nullptr},
  };
  for (const auto& c : cases) {
    // Without this, a warning from an earlier case could satisfy or spoil the checks of the next
    // one.
    log.clear();
    const auto answer = GAIDUserSegments::ReadSegments(c.body);
    EXPECT_EQ(answer.code, c.code) << c.body;
    EXPECT_EQ(answer.status, "OK") << c.body;
    ASSERT_EQ(answer.data.Segments.size(), 1u) << c.body;
    EXPECT_EQ(answer.data.Segments[0].Name, "All Players") << c.body;
    if (c.warning) {
      EXPECT_TRUE(log.contains(engine::LogLevel::Warning, c.warning)) << c.body;
    } else {
      EXPECT_TRUE(log.messages(engine::LogLevel::Warning).empty()) << c.body;
    }
  }
  // 4e9 is above the largest 32-bit int and 1e300 is no flag, so both members keep their defaults
  // while the ticket is still read.
  const auto ticket = GAIDUserSegments::ReadTicket(R"({"code":4e9,"data":{"SessionTicket":"T","NewlyCreated":1e300}})");
  EXPECT_EQ(ticket.code, 0);
  EXPECT_FALSE(ticket.data.NewlyCreated);
  EXPECT_EQ(ticket.data.SessionTicket, "T");
}

}  // namespace
