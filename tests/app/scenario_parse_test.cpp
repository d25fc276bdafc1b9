/*
 * Feeds scenario text and command lines to their two parsers and compares the steps, options and
 * error messages that come out; no game is started. ParseOne and ParseError carry most scenario
 * tests, the first for a line that must parse and the second for text that must not. Scenario
 * errors begin with the file name and line number, and most are compared word for word, so a
 * change to a message in the parser needs the same change here. The command line tests follow at
 * the end and call ParseCommandLine directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"
#include "app/scenario.h"

namespace {

// For lines that make one step. A parse failure is recorded but does not stop the test: the caller
// then gets a default Step, so the checks after it may fail too, and the first message is the one
// to read.
Step ParseOne(const std::string& line) {
  Scenario s;
  std::string error;
  EXPECT_TRUE(ParseScenario(line, "t.scn", s, error)) << error;
  return s.steps.empty() ? Step{} : s.steps.front();
}

// Gives back only the first line of the error, so anything the parser adds below it is not
// compared. Text that parses by mistake fails here.
std::string ParseError(const std::string& text) {
  Scenario s;
  std::string error;
  EXPECT_FALSE(ParseScenario(text, "t.scn", s, error)) << text;
  return error.substr(0, error.find('\n'));
}

TEST(ScenarioParse, CommentsAndBlankLinesAreNoSteps) {
  Scenario s;
  std::string error;
  ASSERT_TRUE(ParseScenario("# a comment\n\n   \nframes 3   # three frames\r\n", "t.scn", s, error)) << error;
  ASSERT_EQ(s.steps.size(), 1u);
  EXPECT_EQ(s.steps[0].line, 4);
  EXPECT_EQ(s.steps[0].text, "frames 3");
}

TEST(ScenarioParse, TimeBecomesFramesOfASixtiethThatCoverIt) {
  // Seconds times 60, rounded up, so that a short wait still runs a frame: 0.01 s is 0.6 of a
  // frame and becomes 1. The trailing "s" may be left out.
  EXPECT_EQ(ParseOne("wait 1").frames, 60);
  EXPECT_EQ(ParseOne("wait 0.5s").frames, 30);
  EXPECT_EQ(ParseOne("wait 0.01").frames, 1);
  EXPECT_EQ(ParseOne("press 10 20 for 2").frames, 120);
  EXPECT_EQ(ParseOne("drag 0 0 to 10 10").frames, 15) << "a quarter second by default";
}

TEST(ScenarioParse, TargetsArePointsWidgetsWorldObjectsOrGroundPoints) {
  Step tap = ParseOne("tap 540 960.5");
  EXPECT_EQ(tap.kind, Step::Kind::Tap);
  EXPECT_EQ(tap.from.kind, Target::Kind::Point);
  EXPECT_EQ(tap.from.point, (engine::Vector2{540, 960.5f}));

  // The quotes come after the @ and are needed for the space in the name; they are not part of the
  // stored path.
  Step quoted = ParseOne(R"(tap @"HUD/Shop Button")");
  EXPECT_EQ(quoted.from.kind, Target::Kind::Widget);
  EXPECT_EQ(quoted.from.path, "HUD/Shop Button");

  Step drag = ParseOne(R"(drag @HUD/Tools/Sickle to object "Farms/Algae Farm" over 1)");
  EXPECT_EQ(drag.kind, Step::Kind::Drag);
  EXPECT_EQ(drag.from.kind, Target::Kind::Widget);
  EXPECT_EQ(drag.from.path, "HUD/Tools/Sickle");
  EXPECT_EQ(drag.to.kind, Target::Kind::Object);
  EXPECT_EQ(drag.to.path, "Farms/Algae Farm");
  EXPECT_EQ(drag.frames, 60);

  // A ground target shares the two-number point with screen targets, so its y holds the world's z.
  // Only the kind tells the two apart.
  Step ground = ParseOne("drag object Ghost to ground -5.8 11.6");
  EXPECT_EQ(ground.to.kind, Target::Kind::Ground);
  EXPECT_EQ(ground.to.point, (engine::Vector2{-5.8f, 11.6f})) << "the world's x and z";

  // The sign of the notches is kept, and the place after "at" goes into from, as a tap's target
  // does.
  Step wheel = ParseOne("wheel -2 at 100 200");
  EXPECT_EQ(wheel.notches, -2);
  EXPECT_EQ(wheel.from.point, (engine::Vector2{100, 200}));
}

TEST(ScenarioParse, TouchesInPartsAndTweens) {
  EXPECT_EQ(ParseOne("touch down object Crate").kind, Step::Kind::TouchDown);
  Step move = ParseOne("touch move 10 20 over 0.5");
  EXPECT_EQ(move.kind, Step::Kind::TouchMove);
  EXPECT_EQ(move.frames, 30);
  EXPECT_EQ(ParseOne("touch up").kind, Step::Kind::TouchUp);

  // The name is split at the dot into object path and member. Unlike a drag or a touch move, a
  // tween keeps its length in seconds and is not rounded to frames.
  Step tween = ParseOne("tween Boat.localPosition to [1, 2, 3] over 1.5 ease OutQuad");
  EXPECT_EQ(tween.kind, Step::Kind::Tween);
  EXPECT_EQ(tween.path, "Boat");
  EXPECT_EQ(tween.member, "localPosition");
  EXPECT_EQ(*tween.value, (nlohmann::json{1, 2, 3}));
  EXPECT_DOUBLE_EQ(tween.seconds, 1.5);
  EXPECT_EQ(tween.ease, "OutQuad");
  EXPECT_EQ(ParseOne("tween Boat.position to [1, 2] over 1").ease, "");
}

TEST(ScenarioParse, ClockAndDateSteps) {
  // The parts of a span add up: one day, two hours and thirty minutes.
  Step add = ParseOne("clock +1d2h30m");
  EXPECT_EQ(add.kind, Step::Kind::ClockAdd);
  EXPECT_EQ(add.span, engine::TimeSpan::FromDays(1) + engine::TimeSpan::FromHours(2) +
                          engine::TimeSpan::FromMinutes(30));
  // The leading minus applies to the whole span.
  EXPECT_EQ(ParseOne("clock -90s").span, -engine::TimeSpan::FromSeconds(90));
  Step set = ParseOne("clock set 2027-01-01T10:00Z");
  EXPECT_EQ(set.kind, Step::Kind::ClockSet);
  // The first 16 characters reach to the minute, so the check does not depend on how seconds and
  // fractions are printed.
  EXPECT_EQ(set.when.ToString().substr(0, 16), "2027-01-01T10:00");
  Step date = ParseOne("date 2027-01-02");
  EXPECT_EQ(date.date, (engine::LocalDate{2027, 1, 2}));
}

// A span is an optional sign followed by numbers that each carry a unit. 2h30m is 7200 + 1800 =
// 9000 seconds and -1.5h is -5400. A lone sign, a number with no unit, an unknown unit and a
// second sign in the middle are refused.
TEST(ScenarioParse, TimeSpans) {
  struct Case {
    const char* text;
    bool ok;
    double seconds;
  };
  for (const Case& c : std::vector<Case>{{"+1d", true, 86400},
                                         {"2h30m", true, 9000},
                                         {"-1.5h", true, -5400},
                                         {"250ms", true, 0.25},
                                         {"+", false, 0},
                                         {"3", false, 0},
                                         {"1x", false, 0},
                                         {"1h-2m", false, 0}}) {
    engine::TimeSpan span;
    EXPECT_EQ(ParseTimeSpan(c.text, span), c.ok) << c.text;
    // After a refusal the span is not looked at, so these tests promise nothing about what it
    // holds then.
    if (c.ok) {
      EXPECT_DOUBLE_EQ(span.TotalSeconds(), c.seconds) << c.text;
    }
  }
}

TEST(ScenarioParse, ExpectationForms) {
  Step value = ParseOne("expect HUD/GoldPanel.amount == 3000");
  EXPECT_EQ(value.expect.kind, Expectation::Kind::Value);
  EXPECT_EQ(value.expect.objectPath, "HUD/GoldPanel");
  EXPECT_EQ(value.expect.fieldPath, "amount");
  EXPECT_EQ(value.expect.expected, 3000);

  // The first dot ends the object path and the later ones belong to the field, so
  // Camera.position.x stays in one piece.
  Step nested = ParseOne("expect Farm.Camera.position.x >= -2.5");
  EXPECT_EQ(nested.expect.objectPath, "Farm");
  EXPECT_EQ(nested.expect.fieldPath, "Camera.position.x");
  EXPECT_EQ(nested.expect.op, CompareOp::GreaterEqual);

  // Quotes protect both sides: the dot in "v1.2" does not split the object's name, and the #
  // inside the value does not start a comment.
  Step dotted = ParseOne(R"(expect "Sign v1.2".label == "v1.2 # not a comment")");
  EXPECT_EQ(dotted.expect.objectPath, "Sign v1.2");
  EXPECT_EQ(dotted.expect.expected, "v1.2 # not a comment");

  // The tolerance belongs to ~= alone; "within" after another operator is one of the faults tested
  // below.
  Step vector = ParseOne("expect Boat.position ~= [1, 2.5, 0] within 0.1");
  EXPECT_EQ(vector.expect.op, CompareOp::Approx);
  EXPECT_EQ(vector.expect.expected, (nlohmann::json{1, 2.5, 0}));
  EXPECT_DOUBLE_EQ(vector.expect.tolerance, 0.1);

  EXPECT_EQ(ParseOne("expect Farm.status == RIPE").expect.expected, "RIPE") << "bare words read as names";
  // The bare word null is the JSON null and not a name, unlike RIPE above.
  EXPECT_TRUE(ParseOne("expect Farm.target == null").expect.expected.is_null());
  EXPECT_EQ(ParseOne("expect HUD/Panel inactive").expect.kind, Expectation::Kind::Inactive);
  EXPECT_EQ(ParseOne("expect HUD/Panel missing").expect.kind, Expectation::Kind::Missing);

  Step log = ParseOne(R"(expect log "Showing StoragePanel")");
  EXPECT_EQ(log.expect.kind, Expectation::Kind::Log);
  EXPECT_EQ(log.expect.text, "Showing StoragePanel");
  // "no" and "contains" set separate flags, so a line can be negated, matched by part of its text,
  // or both, as here.
  Step noLog = ParseOne(R"(expect no log contains "failed")");
  EXPECT_TRUE(noLog.expect.negated);
  EXPECT_TRUE(noLog.expect.contains);
}

TEST(ScenarioParse, RegisteredSourcesReadTheirOwnPaths) {
  // The source must be registered before the line is parsed, since that is how the parser knows
  // the word. The function's result of 1 differs from the expected 2990 and does no harm, because
  // parsing only stores the expectation.
  RegisterExpectationSource("testsource",
                            [](engine::World&, const std::string&) { return nlohmann::json(1); });
  Step s = ParseOne("expect testsource Player.Gold == 2990");
  EXPECT_EQ(s.expect.kind, Expectation::Kind::Source);
  EXPECT_EQ(s.expect.source, "testsource");
  // The path is handed over whole and not split at the dot as an object's would be; its meaning is
  // left to the source.
  EXPECT_EQ(s.expect.sourcePath, "Player.Gold");
  EXPECT_EQ(s.expect.expected, 2990);
}

TEST(ScenarioParse, ShotsNameTheirFile) {
  // The quoted file name may hold spaces, and it is stored in path, the field that holds an
  // object's path in other steps.
  Step shot = ParseOne(R"(shot "/tmp/the shop.png")");
  EXPECT_EQ(shot.kind, Step::Kind::Shot);
  EXPECT_EQ(shot.path, "/tmp/the shop.png");
  EXPECT_TRUE(StartsGame(Step::Kind::Shot));
}

TEST(ScenarioParse, CallAndSetCarryTheirValues) {
  Step call = ParseOne(R"(call Farms/Farm.Harvesting "algae")");
  EXPECT_EQ(call.path, "Farms/Farm");
  EXPECT_EQ(call.member, "Harvesting");
  EXPECT_EQ(*call.value, "algae");
  // The value is optional: a call without an argument leaves it unset, which differs from a value
  // of null.
  EXPECT_FALSE(ParseOne("call HUD.Refresh").value);
  Step set = ParseOne("set HUD/Gold.SidePanel.amount = 12");
  // As with expectations, only the first dot splits, so a set can reach a nested field such as
  // SidePanel.amount.
  EXPECT_EQ(set.member, "SidePanel.amount");
  EXPECT_EQ(*set.value, 12);
}

// Each text must be refused with exactly this first line. Lines count from 1, and where one word
// is to blame the message quotes it: "tap 10" has an X but no Y and is reported at "10".
TEST(ScenarioParse, FaultsNameFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Some cases turn on a number. The safe area 0 10 100 200 ends at 10 + 200 = 210, below a screen
  // 200 high. Counts start at 1, so "kill after 0 writes" and "ads fail next 0 loads" are refused.
  // Others turn on order: a seed after frames comes too late, and a second kill after writes is
  // refused with the line of the first.
  for (const Case& c : std::vector<Case>{
           {"frames 1\njump 3", R"(t.scn:2: unknown command "jump")"},
           {"tap 10", "t.scn:1: expected a point X Y, @Widget/Path, object Path or ground X Z at \"10\""},
           {"tap ground 10", "t.scn:1: ground needs the world's X and Z"},
           {"press 1 2 for", "t.scn:1: expected seconds"},
           {"drag 1 2 3 4", "t.scn:1: expected \"to\" at \"3\""},
           {"key Hyper", R"(t.scn:1: unknown key "Hyper")"},
           {"clock tomorrow", "t.scn:1: clock needs +SPAN, -SPAN (like +1d2h) or set YYYY-MM-DDTHH:MMZ"},
           {"expect Gold == 3",
            "t.scn:1: expect needs OBJECT.field OP VALUE, OBJECT exists|missing|active|inactive, "
            "or log \"...\""},
           {"expect A.b = 3", "t.scn:1: expected ==, !=, <, <=, >, >= or ~= at \"=\""},
           {"expect A.b == [1,", "t.scn:1: cannot read the value [1,"},
           {"expect A.b == 1 within 2", "t.scn:1: within goes with ~= only"},
           {"tap \"open", "t.scn:1: a quote is not closed"},
           {"touch sideways", "t.scn:1: touch needs down TARGET, move TARGET [over SECONDS] or up"},
           {"tween Boat.position to [1, 2] over 1 ease Wobbly", "t.scn:1: unknown ease \"Wobbly\""},
           {"tween Boat.position [1, 2]",
            "t.scn:1: tween needs OBJECT.field to VALUE over SECONDS [ease NAME]"},
           {"shot", "t.scn:1: shot needs one FILE (a PNG to write)"},
           {"screen 100 200 safe 0 10 100 200", "t.scn:1: the safe area X Y W H must lie inside the screen"},
           {"screen 100 200 safe 0 10", "t.scn:1: screen: too many words"},
           {"frames 2\nseed 4", "t.scn:2: seed 4 belongs before the game starts (before the first action)"},
           {"record write Player", "t.scn:1: record needs write KEY JSON or delete KEY"},
           {"record delete ../Player",
            R"(t.scn:1: refused record key "../Player": it has a "." or ".." segment)"},
           {"record write Player {\"$type\": \"DataStructures+PlayerData\", \"Level\": \"high\"}",
            "t.scn:1: record write: $.Level: expected an integer"},
           {"kill after 0 writes", "t.scn:1: kill needs nothing or after N writes (N from 1)"},
           {"kill soon", "t.scn:1: kill needs nothing or after N writes (N from 1)"},
           {"kill after 2 writes\nkill after 3 writes",
            "t.scn:2: a kill after writes already waits (line 1)"},
           {"expect start fails soon",
            "t.scn:1: expect start fails takes nothing more than contains \"text\""},
           {"ads fail load", "t.scn:1: ads needs fail next [N] load or fail next [N] display"},
           {"ads fail next 0 loads", "t.scn:1: ads needs fail next [N] load or fail next [N] display"},
           {"purchase buy", "t.scn:1: purchase needs complete, fail [REASON] or repeat"},
           {"purchase fail Broke", R"(t.scn:1: unknown purchase failure reason "Broke")"},
           {"expect Farm schedules Poll", "t.scn:1: expected ==, !=, <, <=, >, >= or ~="},
       }) {
    EXPECT_EQ(ParseError(c.text), c.message) << c.text;
  }
}

TEST(ScenarioParse, ClosedGameCommandsAndTheLocalServices) {
  // The quotes let the key hold a space. The JSON after it is taken to the end of the line, with
  // its own quotes and spaces.
  Step write = ParseOne(
      R"(record write "Processes/farm 1" {"$type": "DataStructures+StorageData", "Capacity": 5, "Count": 2})");
  EXPECT_EQ(write.kind, Step::Kind::RecordWrite);
  EXPECT_EQ(write.path, "Processes/farm 1");
  EXPECT_FALSE(write.bytes.empty()) << "the record file is made when the line is read";
  EXPECT_EQ(ParseOne("record delete Player").kind, Step::Kind::RecordDelete);
  // A count of 0 stands for a kill that waits for no writes. It cannot be mistaken for a written
  // number, since "kill after 0 writes" is refused.
  EXPECT_EQ(ParseOne("kill").count, 0);
  EXPECT_EQ(ParseOne("kill after 3 writes").count, 3);
  // Singular and plural are both read, here and in "loads" below.
  EXPECT_EQ(ParseOne("kill after 1 write").count, 1);
  // "start" is special only when "fails" follows it; the check on "expect start exists" below
  // holds the other side of that rule.
  Step fails = ParseOne(R"(expect start fails contains "bad content")");
  EXPECT_EQ(fails.kind, Step::Kind::ExpectStartFails);
  EXPECT_TRUE(fails.expect.contains);
  EXPECT_EQ(fails.expect.text, "bad content");
  EXPECT_EQ(ParseOne("expect start exists").expect.kind, Expectation::Kind::Exists)
      << "an object named start";
  Step ads = ParseOne("ads fail next 2 loads");
  // The plural of the line is stored as the singular, so whoever runs the step has one word to
  // compare.
  EXPECT_EQ(ads.member, "load");
  EXPECT_EQ(ads.count, 2);
  EXPECT_EQ(ParseOne("ads fail next display").count, 1);
  // With no reason given, a failed purchase counts as cancelled by the user. A given reason must
  // be a known one; "Broke" is refused above.
  EXPECT_EQ(ParseOne("purchase fail").reason, "UserCancelled");
  EXPECT_EQ(ParseOne("purchase fail PaymentDeclined").reason, "PaymentDeclined");
  EXPECT_EQ(ParseOne("purchase repeat").member, "repeat");
  // The method's name goes into fieldPath, and the number compared is how often it is scheduled.
  Step schedules = ParseOne("expect Farms/Farm schedules CheckProcess == 1");
  EXPECT_EQ(schedules.expect.kind, Expectation::Kind::Schedules);
  EXPECT_EQ(schedules.expect.objectPath, "Farms/Farm");
  EXPECT_EQ(schedules.expect.fieldPath, "CheckProcess");
  EXPECT_EQ(schedules.expect.expected, 1);
}

// The parser follows whether the game is open while it reads. In the long text, frames opens it,
// restart and kill close it, and timezone changes nothing, so each record delete up to the second
// restart meets a closed game. The last one follows a tap, yet it passes, because the kill waiting
// for two writes may have closed the game by then.
TEST(ScenarioParse, WhereTheGameMustBeClosed) {
  Scenario s;
  std::string error;
  EXPECT_TRUE(
      ParseScenario("record delete A\nframes 1\nrestart\ntimezone +3h\nrecord delete A\nframes 1\n"
                    "timezone -1h\nkill\nrecord delete A\nexpect start fails\nrestart\n"
                    "kill after 2 writes\ntap 1 1\nrecord delete A\n",
                    "t.scn", s, error))
      << "after kill after N writes the runner checks when the line runs: " << error;
  // In both texts the first line opens the game, so the second is the one at fault.
  for (const char* text : {"frames 1\nrecord delete A", "start\nexpect start fails"}) {
    EXPECT_NE(ParseError(text).find("t.scn:2: "), std::string::npos) << text;
    EXPECT_NE(
        ParseError(text).find("needs the game closed (before the first action, or after kill or restart)"),
        std::string::npos)
        << text;
  }
}

// Clock and date lines do not start the game, so content and seed are still allowed after them.
// The fault "frames 2, seed 4" above is the counterpart.
TEST(ScenarioParse, SetUpMayFollowClockLinesButNotActions) {
  Scenario s;
  std::string error;
  EXPECT_TRUE(ParseScenario("clock set 2027-01-01T10:00Z\ndate 2027-01-02\ncontent data\nseed 3\nframes 1",
                            "t.scn", s, error))
      << error;
}

// One refused command line. The error is the full message, which is also printed when a check
// fails, to show which case it was.
struct ArgsCase {
  std::vector<std::string> args;
  bool ok;
  std::string error;
};

// The same options object goes through every parse, so the mode must be set anew each time: the
// empty command line has to give Desktop although the parse before it left Records.
TEST(CommandLine, ModesAndOptions) {
  AppOptions o;
  std::string error;
  ASSERT_TRUE(ParseCommandLine(
      {"--headless", "--frames", "120", "--data-dir", "/tmp/d", "--seed", "9", "--verbose"}, o, error));
  EXPECT_EQ(o.mode, AppOptions::Mode::Frames);
  EXPECT_TRUE(o.verbose);
  EXPECT_EQ(o.frames, 120);
  EXPECT_EQ(*o.dataDir, "/tmp/d");
  EXPECT_EQ(*o.seed, 9u);

  ASSERT_TRUE(ParseCommandLine(
      {"--headless", "--scenario", "a.scn", "--content", "c", "--data-dir", "d", "--fresh"}, o, error));
  EXPECT_EQ(o.mode, AppOptions::Mode::Scenario);
  EXPECT_TRUE(o.fresh);
  EXPECT_EQ(*o.contentDir, "c");

  // Without --headless the scenario plays in the window, which may be sized.
  ASSERT_TRUE(ParseCommandLine({"--scenario", "a.scn", "--window", "540x960", "--data-dir", "d"}, o, error));
  EXPECT_EQ(o.mode, AppOptions::Mode::WindowScenario);
  EXPECT_EQ(o.scenarioFile, "a.scn");
  EXPECT_EQ(o.windowSize, (std::pair{540, 960}));

  // Everything after "records" is passed on unread. "--x" is no option of the game, yet it is not
  // refused here; judging it is left to the records command.
  ASSERT_TRUE(ParseCommandLine({"records", "dump", "--x"}, o, error));
  EXPECT_EQ(o.mode, AppOptions::Mode::Records);
  EXPECT_EQ(o.recordsArgs, (std::vector<std::string>{"dump", "--x"}));

  ASSERT_TRUE(ParseCommandLine({}, o, error));
  EXPECT_EQ(o.mode, AppOptions::Mode::Desktop);
  // Help wins over the other options on the line, wherever it stands.
  ASSERT_TRUE(ParseCommandLine({"--data-dir", "x", "--help"}, o, error));
  EXPECT_EQ(o.mode, AppOptions::Mode::Help);
}

// The messages are compared whole. "-3" is taken as the value of --frames and refused as a number,
// not read as an option of its own, while "--data-dir" at the end of the line has no value at all.
TEST(CommandLine, Faults) {
  for (const ArgsCase& c : std::vector<ArgsCase>{
           {{"--headless"}, false, "--headless needs --frames N, --scenario FILE or --monkey SEED"},
           {{"--frames", "3"}, false, "--frames needs --headless"},
           {{"--headless", "--frames", "x"}, false, "--frames needs a whole number of frames, not \"x\""},
           {{"--headless", "--frames", "-3"}, false, "--frames needs a whole number of frames, not \"-3\""},
           {{"--headless", "--frames", "1", "--scenario", "a"},
            false,
            "--frames and --scenario cannot be used together"},
           {{"--scenario", "a", "--screenshot", "x.png"},
            false,
            "--screenshot, --after, --click-widget, --wheel-widget and --press-key do not go with --scenario "
            "(its "
            "shot lines take pictures)"},
           {{"--press-key", "Esc", "--screenshot", "x.png"},
            false,
            "--press-key needs a key's name (Escape, M, Space ...), not \"Esc\""},
           {{"--press-key", "Escape"}, false, "--press-key needs --screenshot FILE"},
           {{"--wheel-widget", "/A/List"}, false, "--wheel-widget needs --screenshot FILE"},
           {{"--frame-stats", "0"}, false, "--frame-stats needs a number of seconds, not \"0\""},
           {{"--headless", "--scenario", "a", "--mute"},
            false,
            "--window, --mute, --screenshot and --frame-stats are for the window, not --headless"},
           {{"--data-dir"}, false, "--data-dir needs a value"},
           {{"--fresh"}, false, "--fresh needs --data-dir"},
           {{"--bogus"}, false, "unknown argument \"--bogus\" (try --help)"},
       }) {
    // Fresh options for each case, so nothing set by a refused command line reaches the next one.
    AppOptions o;
    std::string error;
    EXPECT_EQ(ParseCommandLine(c.args, o, error), c.ok) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
