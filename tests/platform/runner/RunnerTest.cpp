// The headless runner: command line, timed script commands and the dump lines.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/data/Registry.h"
#include "platform/data/SceneLoader.h"
#include "platform/runner/Runner.h"
#include "support/EngineFixture.h"

namespace {

using nlohmann::json;

class Tally : public platform::Component {
 public:
  int hits = 0;
  float rate = 1.0f;
  platform::Ref<platform::GameObject> target;
  int loadOnStart = -1;
  void OnStart() override {
    if (loadOnStart >= 0) platform::Engine::Current().LoadScene(loadOnStart);
  }
  void Hit() { ++hits; }
  void Add(int n) { hits += n; }
  void Load(int scene) { platform::Engine::Current().LoadScene(scene); }
  void OnFrame() override {
    if (hits >= 100) platform::Engine::Current().Quit();
  }
  int quits = 0;
  void OnApplicationQuit() override { ++quits; }
};

PLATFORM_REGISTER_COMPONENT(Tally) {
  type.Field("hits", &Tally::hits).Field("rate", &Tally::rate).Field("target", &Tally::target)
      .Field("loadOnStart", &Tally::loadOnStart).Field("quits", &Tally::quits);
  type.Op("Hit", &Tally::Hit).Op("Add", &Tally::Add).Op("Load", &Tally::Load);
}

class Runner : public ::testing::Test {
 protected:
  void SetUp() override { platform::Log::SetEcho(false); }
  testsupport::TempDir temp;

  std::vector<json> ReadDump(const std::filesystem::path& file) {
    std::vector<json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
  }
  platform::RunnerOptions Options(const std::string& scene, const std::string& script) {
    platform::RunnerOptions o;
    o.headless = true;
    o.assetsDir = temp.path();
    o.dataDir = temp.path() / "data";
    o.sceneFile = temp.Write("scene.json", scene);
    if (!script.empty()) o.script = temp.Write("script.json", script);
    o.dump = temp.path() / "dump.jsonl";
    return o;
  }
  // The whole command line, as main() runs it; "tideclimb" comes first.
  static int RunCommandLine(std::vector<std::string> args) {
    args.insert(args.begin(), "tideclimb");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return platform::RunFromCommandLine(static_cast<int>(argv.size()), argv.data());
  }
  static const json* Object(const json& line, const std::string& path) {
    for (const auto& o : line["objects"]) {
      if (o["path"] == path) return &o;
    }
    return nullptr;
  }
};

// The rate of 2 differs from the default of 1, so a dump shows whether the scene's value was
// taken. The child is there for the nested path.
const char* kScene = R"({"objects": [
  {"name": "Counter", "position": [1, 2, 3], "components": [{"type": "Tally", "rate": 2}],
   "children": [{"name": "Child"}]},
  {"name": "Other"}]})";

TEST_F(Runner, ScriptCommandsRunAtTheirTimesAndDumpsShowEveryField) {
  // Two commands share the time 0.5 and both must run. The faulty one comes after the dump at 0.8,
  // so its error can't be in that dump's log.
  auto o = Options(kScene, R"([
    {"at": 0.5, "call": {"ref": "Counter", "component": "Tally", "method": "Hit"}},
    {"at": 0.5, "call": {"ref": "Counter", "component": "Tally", "method": "Add", "args": [4]}},
    {"at": 0.6, "set": {"ref": "Counter", "component": "Tally", "field": "target", "value": {"ref": "Other"}}},
    {"at": 0.7, "place": {"ref": "Counter", "position": [0, 10, 0]}},
    {"at": 0.8, "dump": "after"},
    {"at": 0.9, "call": {"ref": "Nobody", "method": "Hit"}}])");
  o.seconds = 1.0;
  platform::RunSession session(o);
  EXPECT_EQ(platform::RunHeadless(session), 0);
  const auto lines = ReadDump(o.dump);
  // The dump that was asked for and the one at exit.
  ASSERT_EQ(lines.size(), 2u);
  const json& after = lines[0];
  EXPECT_EQ(after["label"], "after");
  // Commands run on frames, so the time may be off by up to one frame.
  EXPECT_NEAR(after["time"].get<double>(), 0.8, 1.0 / 60.0);
  const json* counter = Object(after, "Counter");
  ASSERT_NE(counter, nullptr);
  // Moved from (1, 2, 3) by the place command.
  EXPECT_EQ(counter->at("position"), json({0.0, 10.0, 0.0}));
  const json& tally = counter->at("components")[0];
  EXPECT_EQ(tally["type"], "Tally");
  EXPECT_EQ(tally["enabled"], true);
  // One from Hit and four from Add.
  EXPECT_EQ(tally["hits"], 5);
  EXPECT_EQ(tally["rate"], 2.0);
  EXPECT_EQ(tally["target"], "Other");
  EXPECT_NE(Object(after, "Counter/Child"), nullptr);
  // The bad command is reported in the log of the next dump, and the run goes on.
  const json& exit = lines[1];
  EXPECT_EQ(exit["label"], "exit");
  bool reported = false;
  for (const auto& l : exit["log"]) reported |= l["level"] == "error" && l["text"].get<std::string>().find("Nobody") != std::string::npos;
  EXPECT_TRUE(reported);
  EXPECT_TRUE(exit["store"].is_object());
}

TEST_F(Runner, StopsAfterTheSecondsOrWhenTheGameQuits) {
  // The next OnFrame sees 100 and quits, some 50 s before the time limit.
  auto o = Options(kScene, R"([{"at": 0.1, "set": {"ref": "Counter", "component": "Tally", "field": "hits", "value": 100}}])");
  o.seconds = 50.0;
  platform::RunSession session(o);
  platform::RunHeadless(session);
  EXPECT_LT(session.engine().time().realtimeSinceStartup, 0.2);

  auto timed = Options(kScene, "");
  timed.seconds = 0.5;
  timed.frameDt = 0.1;
  platform::RunSession second(timed);
  platform::RunHeadless(second);
  // 0.5 s in frames of 0.1 s: the end must neither drop a frame nor add one.
  EXPECT_EQ(second.engine().time().frameCount, 5u);
}

extern "C" void IgnoreSignal(int) {}

// SIGTERM and SIGINT end a run as the game's own Quit does: the next frame is the last, every
// component hears of the quit once, the last dump is written and the exit status is clean. The
// handlers are the run's only: a second signal takes the default action, and the ones from
// before the run are back after it. A run that reaches its seconds has not quit.
TEST_F(Runner, ATerminationSignalQuitsInOrderAtTheNextFrame) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    struct sigaction before {};
    before.sa_handler = IgnoreSignal;
    sigaction(signal, &before, nullptr);
    auto o = Options(kScene, "");
    o.seconds = 50.0;
    o.frameDt = 0.1;
    {
      platform::RunSession session(o);
      for (int i = 0; i < 3; ++i) ASSERT_TRUE(session.Step(o.frameDt));
      std::raise(signal);
      struct sigaction during {};
      sigaction(signal, nullptr, &during);
      EXPECT_EQ(during.sa_handler, SIG_DFL);
      EXPECT_FALSE(session.Step(o.frameDt));
      EXPECT_EQ(session.engine().time().frameCount, 4u);
      EXPECT_EQ(session.engine().FindByPath("Counter")->GetComponent<Tally>()->quits, 1);
      EXPECT_EQ(session.Finish(), 0);
    }
    const auto lines = ReadDump(o.dump);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Object(lines[0], "Counter")->at("components")[0]["quits"], 1);
    struct sigaction after {};
    sigaction(signal, nullptr, &after);
    EXPECT_EQ(after.sa_handler, IgnoreSignal);
    after.sa_handler = SIG_DFL;
    sigaction(signal, &after, nullptr);
  }

  auto timed = Options(kScene, "");
  timed.seconds = 0.5;
  platform::RunSession session(timed);
  EXPECT_EQ(platform::RunHeadless(session), 0);
  EXPECT_EQ(session.engine().FindByPath("Counter")->GetComponent<Tally>()->quits, 0);
}

TEST_F(Runner, CommandLineErrorsExitWithStatusTwo) {
  // The runs use an empty assets folder: no build list, so the given scene file loads directly.
  const auto run = [this](std::vector<std::string> args) {
    args.insert(args.begin(), {"--assets", temp.path().string()});
    return RunCommandLine(args);
  };
  testing::internal::CaptureStderr();
  EXPECT_EQ(run({"--headless", "--frobnicate"}), 2);
  EXPECT_EQ(run({"--headless", "--seconds"}), 2);
  EXPECT_EQ(run({"--headless", "--seconds", "soon"}), 2);
  EXPECT_EQ(run({"--headless", "--scene-file", temp.Write("bad.json", "{").string(), "--seconds", "1"}), 2);
  EXPECT_EQ(run({"--headless", "--scene-file", (temp.path() / "none.json").string()}), 2);
  EXPECT_EQ(run({"--headless", "--scene-file", temp.Write("ok.json", kScene).string(), "--script",
                 temp.Write("s.json", R"([{"at": 0, "fly": 1}])").string()}), 2);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("unknown option '--frobnicate'"), std::string::npos);
  EXPECT_NE(err.find("usage: tideclimb"), std::string::npos);
  EXPECT_NE(err.find("malformed JSON"), std::string::npos);
  EXPECT_NE(err.find("unknown command 'fly'"), std::string::npos);
  EXPECT_EQ(run({"--headless", "--scene-file", temp.Write("ok2.json", kScene).string(), "--seconds", "0.1"}), 0);
}

// What the command line names must be what it is taken for: a folder of scenes, a file the
// dump can go to, a script with something in it. Anything else is refused with the reason, and
// the run does not start.
TEST_F(Runner, FilesAndFoldersThatCannotServeAreRefusedWithTheReason) {
  const std::string scene = temp.Write("scene.json", kScene).string();
  const std::string readOnly = temp.Write("read-only.jsonl", "kept\n").string();
  ::chmod(readOnly.c_str(), 0444);
  const std::string fifo = (temp.path() / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directories(temp.path() / "empty");
  const std::string none = (temp.path() / "none.json").string();
  const struct {
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {{"--assets", (temp.path() / "empty").string()}, "empty: the folder holds no scenes"},
      {{"--dump", "/proc/version"}, "--dump: /proc/version is read-only"},
      {{"--dump", "/proc/self/comm"}, "--dump: /proc/self/comm is one of the kernel's files"},
      {{"--dump", readOnly}, "--dump: " + readOnly + " is read-only"},
      {{"--dump", temp.path().string()}, "--dump: " + temp.path().string() + " is not a regular file"},
      {{"--dump", "/dev/full"}, "--dump: /dev/full is not a regular file"},
      {{"--script", "/dev/null"}, "/dev/null: the file is empty"},
      {{"--script", temp.Write("empty.json", "").string()}, "empty.json: the file is empty"},
      {{"--script", temp.Write("blank.json", " \n\t\r\n").string()}, "blank.json: the file is empty"},
      {{"--script", "/dev/zero"}, "/dev/zero: gives more than a data file may hold (16 MB)"},
      {{"--script", fifo}, fifo + ": is not a regular file"},
      {{"--script", temp.path().string()}, temp.path().string() + ": is a folder, not a file"},
      {{"--script", none}, none + ": file not found"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--headless", "--assets", temp.path().string(), "--data-dir",
                                     (temp.path() / "data").string(), "--seconds", "0.1"};
    // The folder of scenes case starts from scene 0; every other one from the scene file.
    if (c.args[0] != "--assets") args.insert(args.end(), {"--scene-file", scene});
    args.insert(args.end(), c.args.begin(), c.args.end());
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunCommandLine(args), 2) << c.said;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.said), std::string::npos) << c.said << "\n" << err;
  }
  std::ifstream kept(readOnly);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept\n");

  // A pipe with a reader takes the dump, as --dump >(jq .) gives it one.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(RunCommandLine({"--headless", "--assets", temp.path().string(), "--data-dir", (temp.path() / "data").string(),
                            "--scene-file", scene, "--seconds", "0.1", "--dump", fifo}),
            0);
  char head[10] = {};
  EXPECT_EQ(::read(reader, head, 9), 9);
  EXPECT_STREQ(head, "{\"label\":");
  ::close(reader);
}

// Every option has its range; a value outside it is refused before anything runs. Found by
// trying every option with bad values: some aborted in the audio mixer, some ran forever.
TEST_F(Runner, EveryOptionRefusesValuesOutsideItsRange) {
  // Many values sit just past an edge: 0.000999 is under 0.001, 0.34 over a third, and
  // 18446744073709551616 is 2^64, one more than a 64-bit seed holds. Others, such as " 5" and
  // "+5", are forms that the C number functions would accept, so a plain strtod or strtoull isn't
  // enough for the parser.
  const std::vector<std::vector<std::string>> refused = {
      {"--frame-dt", "1e5"},     {"--frame-dt", "1e9"},     {"--frame-dt", "inf"},       {"--frame-dt", "1000"},
      {"--frame-dt", "1e-300"},  {"--frame-dt", "0.000999"}, {"--frame-dt", "0.34"},     {"--frame-dt", "nan"},
      {"--seconds", "-1"},       {"--seconds", "nan"},      {"--seconds", "inf"},        {"--seconds", "-inf"},
      {"--seconds", "1e999"},    {"--seconds", " 5"},       {"--seed", "-1"},            {"--seed", "+5"},
      {"--seed", "18446744073709551616"}, {"--seed", "1.5"}, {"--seed", ""},             {"--scene", "1e20"},
      {"--scene", "nan"},        {"--scene", "1.5"},        {"--scene", "-1"},           {"--assets", "/nonexistent"},
      {"--assets", (temp.path() / "none").string()},
  };
  for (const auto& args : refused) {
    try {
      // Parsing alone must throw; no session is built here.
      platform::ParseCommandLine(args);
      ADD_FAILURE() << args[0] << " " << args[1] << " was taken";
    } catch (const platform::UsageError& e) {
      // The message has to name the option at fault.
      EXPECT_NE(std::string(e.what()).find(args[0]), std::string::npos) << e.what();
    }
  }
  // The edges of each range are taken.
  const auto low = platform::ParseCommandLine({"--frame-dt", "0.001", "--seconds", "0", "--seed", "0", "--scene", "0"});
  EXPECT_EQ(low.frameDt, 0.001);
  EXPECT_EQ(low.seconds, 0.0);
  EXPECT_EQ(low.seed, 0u);
  // The longest frame is a third of a second, written here with as many digits as the double
  // needs. The seed is 2^64 - 1, which would lose its last digits if it went through a double.
  const auto high = platform::ParseCommandLine({"--frame-dt", "0.3333333333333333", "--seed", "18446744073709551615",
                                                "--assets", temp.path().string()});
  EXPECT_NEAR(high.frameDt, 1.0 / 3.0, 1e-15);
  EXPECT_EQ(high.seed, 18446744073709551615u);

  // A run given the longest frame time goes by thirds of a second and stops on time.
  auto o = Options(kScene, "");
  o.frameDt = 1.0 / 3.0;
  o.seconds = 2.0;
  platform::RunSession session(o);
  EXPECT_EQ(platform::RunHeadless(session), 0);
  // 2 s in thirds of a second.
  EXPECT_EQ(session.engine().time().frameCount, 6u);
}

// A script is read and checked whole before the run: a bad command names its index and field,
// and nothing runs.
TEST_F(Runner, ABadScriptCommandStopsTheRunBeforeItStarts) {
  struct Case {
    const char* command;
    const char* field;
  };
  // Each command has one fault and the field that must be named. 1e39 is a valid double but beyond
  // a float's range of about 3.4e38, and 4294967296 is 2^32, too large for Add's int, so arguments
  // are checked against the method's parameter before it is called.
  const Case cases[] = {
      {R"({"at": 0, "place": {"ref": "Counter", "position": ["a", 0, 0]}})", "place.position"},
      {R"({"at": 0, "place": {"ref": "Counter", "position": [0, 1e39, 0]}})", "place.position"},
      {R"({"at": 0, "place": {"ref": "Counter"}})", "place.position"},
      {R"({"at": 0, "place": {"ref": 7, "position": [0, 0, 0]}})", "place.ref"},
      {R"({"at": 0, "call": {"ref": "Counter", "component": 5, "method": "Hit"}})", "call.component"},
      {R"({"at": 0, "call": {"ref": "Counter", "component": "Tally", "method": 5}})", "call.method"},
      {R"({"at": 0, "call": {"ref": "Counter", "component": "Tally"}})", "call.method"},
      {R"({"at": 0, "call": {"ref": "Counter", "component": "Tally", "method": "Add", "args": 4}})", "call.args"},
      {R"({"at": 0, "call": {"ref": "Counter", "component": "Tally", "method": "Add", "args": [[4]]}})", "call.args"},
      {R"({"at": 0, "call": {"ref": "Counter", "component": "Tally", "method": "Add", "args": [4294967296]}})", "call.args"},
      {R"({"at": 0, "call": {"ref": "Counter", "method": "Hit", "colour": 1}})", "call.colour"},
      {R"({"at": 0, "set": {"ref": "Counter", "component": "Tally", "field": 5, "value": 1}})", "set.field"},
      {R"({"at": 0, "set": {"ref": "Counter", "component": "Tally", "field": "hits"}})", "set.value"},
      {R"({"at": 0, "set": {"ref": "Counter", "field": "hits", "value": 1}})", "set.component"},
      {R"({"at": 0, "dump": 5})", "dump"},
      {R"({"at": -1, "dump": "early"})", "at"},
      {R"({"at": "soon", "dump": "early"})", "at"},
  };
  for (const Case& c : cases) {
    // A good dump command goes first, which makes the bad one command 1. Had the run started, that
    // dump would have created the file that is looked for below.
    auto o = Options(kScene, std::string(R"([{"at": 0, "dump": "first"}, )") + c.command + "]");
    try {
      // Building the session is what must throw, before RunHeadless is reached.
      platform::RunSession session(o);
      ADD_FAILURE() << c.command << " was taken";
    } catch (const platform::DataError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("command 1"), std::string::npos) << what;
      EXPECT_NE(what.find("'" + std::string(c.field) + "'"), std::string::npos) << what;
    }
    EXPECT_FALSE(std::filesystem::exists(o.dump)) << "the run started: " << c.command;
  }
  // From the command line: status 2 and the message.
  testing::internal::CaptureStderr();
  // The bad command stands alone here, so its index is 0.
  const auto o = Options(kScene, R"([{"at": 0, "place": {"ref": "Counter", "position": ["a", 0, 0]}}])");
  std::vector<std::string> args = {"tideclimb", "--headless", "--assets", temp.path().string(), "--scene-file",
                                   o.sceneFile.string(), "--script", o.script.string(), "--seconds", "1"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  EXPECT_EQ(platform::RunFromCommandLine(static_cast<int>(argv.size()), argv.data()), 2);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("command 0: field 'place.position'"), std::string::npos);
}

// A long script is read whole and put in the order of its times, the way it was written kept
// among commands of one time: 160 000 commands, written last first.
TEST_F(Runner, AScriptOfAHundredAndSixtyThousandCommandsIsReadWholeInTimeOrder) {
  std::string text = "[";
  for (int i = 0; i < 160000; ++i) {
    text += std::string(i ? ",\n" : "") + R"({"at": )" + std::to_string((159999 - i) / 2) + R"(, "dump": "d)" +
            std::to_string(i) + R"("})";
  }
  const auto script = platform::LoadScript(temp.Write("long.json", text + "]"));
  ASSERT_EQ(script.size(), 160000u);
  EXPECT_EQ(script.front().at, 0.0);
  EXPECT_EQ(script.front().body["dump"], "d159998");
  EXPECT_EQ(script[1].body["dump"], "d159999");
  EXPECT_EQ(script.back().at, 79999.0);
  EXPECT_EQ(script.back().body["dump"], "d1");
  for (std::size_t i = 1; i < script.size(); ++i) {
    ASSERT_LE(script[i - 1].at, script[i].at) << i;
    ASSERT_EQ(script[i].name, "dump") << i;
  }
}

// A headless run shows what the data does: a scene that fails to load ends it with status 2,
// whether it is the first one or one that a scene asks for later.
TEST_F(Runner, AFailedSceneLoadEndsAHeadlessRunWithStatusTwo) {
  // The number in front of a scene's file name is its index, so loadOnStart 1 leads to 1_Broken,
  // whose component type isn't registered.
  temp.Write("scenes/0_Start.json", R"({"objects": [{"name": "Boot", "components": [{"type": "Tally", "loadOnStart": 1}]}]})");
  temp.Write("scenes/1_Broken.json", R"({"objects": [{"name": "Menu", "components": [{"type": "Nope"}]}]})");
  auto plain = Options(kScene, "");
  // Without a scene file the run begins at scene 0 and Boot's load isn't redirected.
  plain.sceneFile.clear();
  plain.seconds = 1.0;
  testing::internal::CaptureStderr();
  platform::RunSession fromStart(plain);
  EXPECT_EQ(platform::RunHeadless(fromStart), 2);
  // Far below the 1 s asked for: the failed load ended the run, not the clock.
  EXPECT_LT(fromStart.engine().time().realtimeSinceStartup, 0.1);
  // The scene asked for on the command line loads, and it is a later load that fails.
  auto later = Options(R"({"objects": [{"name": "Later", "components": [{"type": "Tally", "loadOnStart": 1}]}]})", "");
  later.seconds = 1.0;
  platform::RunSession fromFile(later);
  EXPECT_EQ(platform::RunHeadless(fromFile), 2);
  // The type that failed must be named on stderr, even though the log's echo is off.
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Nope"), std::string::npos);
}

// In a window a load that fails is shown to the player, and the scene that asked for it starts
// again (it may have closed its curtain on the way out); one that asked as it came up is left as
// it is, as it would only ask again.
TEST_F(Runner, AFailedLoadInAWindowIsShownAndTheSceneThatAskedStartsAgain) {
  temp.Write("scenes/1_Broken.json", R"({"objects": [{"name": "Menu", "components": [{"type": "Nope"}]}]})");
  const struct {
    const char* tally;
    const char* load;  // the script command that asks for the broken scene, if any
    int hits;          // on the scene object at the end: 0 once it has started again
  } cases[] = {{R"({"type": "Tally"})",
                R"({"at": 1.5, "call": {"ref": "Map", "component": "Tally", "method": "Load", "args": [1]}})", 0},
               {R"({"type": "Tally", "loadOnStart": 1})", nullptr, 1}};
  for (const auto& c : cases) {
    std::string script = R"([{"at": 0.5, "call": {"ref": "Map", "component": "Tally", "method": "Hit"}})";
    script += c.load ? std::string(", ") + c.load + "]" : "]";
    auto o = Options(std::string(R"({"objects": [{"name": "Map", "components": [)") + c.tally + "]}]}", script);
    o.headless = false;
    o.seconds = 3.0;
    platform::RunSession session(o);
    std::vector<std::string> shown;
    for (int frame = 0; frame < 300 && session.Step(1.0 / 60.0); ++frame) {
      if (auto error = session.TakeErrorToShow()) shown.push_back(*error);
    }
    EXPECT_EQ(session.status(), 0) << c.tally;
    ASSERT_EQ(shown.size(), 1u) << c.tally;
    EXPECT_NE(shown[0].find("1_Broken.json: object 'Menu'"), std::string::npos) << shown[0];
    EXPECT_EQ(session.engine().Find("Map")->GetComponent<Tally>()->hits, c.hits) << c.tally;
  }
}

TEST_F(Runner, SceneZeroComesFirstAndItsFirstLoadIsRedirected) {
  // Scene 0 asks for scene 1 at once; --scene-file sends that first load elsewhere.
  temp.Write("scenes/0_Start.json", R"({"objects": [{"name": "Boot", "components": [{"type": "Tally", "loadOnStart": 1}]}]})");
  temp.Write("scenes/1_Menu.json", R"({"objects": [{"name": "Menu"}]})");
  auto o = Options(R"({"objects": [{"name": "Wanted"}]})", R"([{"at": 0, "call": {"ref": "Boot", "component": "Tally", "method": "Hit"}}])");
  o.seconds = 0.2;
  platform::RunSession session(o);
  platform::RunHeadless(session);
  // Boot went with scene 0, and Menu was never loaded since its place was taken by the scene file.
  EXPECT_NE(session.engine().Find("Wanted"), nullptr);
  EXPECT_EQ(session.engine().Find("Boot"), nullptr);
  EXPECT_EQ(session.engine().Find("Menu"), nullptr);
  // 0.2 s at the default 1/60 s a frame; going through scene 0 first doesn't change the count.
  EXPECT_EQ(session.engine().time().frameCount, 12u);

  // Without a start option scene 0 goes where it asks to.
  platform::RunnerOptions plain = o;
  plain.sceneFile.clear();
  plain.script.clear();
  platform::RunSession normal(plain);
  platform::RunHeadless(normal);
  EXPECT_NE(normal.engine().Find("Menu"), nullptr);
  EXPECT_EQ(normal.engine().sceneBuildIndex(), 1);
}

TEST_F(Runner, ParsesTheDocumentedOptions) {
  // Here --check is last and has no folder after it, so it sets the flag alone; with one, as
  // below, the folder goes to checkDir.
  const auto o = platform::ParseCommandLine({"--headless", "--scene", "3", "--seconds", "2.5", "--frame-dt", "0.02",
                                             "--seed", "42", "--data-dir", "/tmp/x", "--check"});
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.scene, 3);
  EXPECT_EQ(o.seconds, 2.5);
  EXPECT_EQ(o.frameDt, 0.02);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.dataDir, "/tmp/x");
  EXPECT_TRUE(o.check);
  EXPECT_TRUE(platform::ParseCommandLine({"--check", "some/dir"}).checkDir == "some/dir");
  // Both options choose the start scene, so giving them together is an error.
  EXPECT_THROW(platform::ParseCommandLine({"--scene", "1", "--scene-file", "f"}), platform::UsageError);
  EXPECT_THROW(platform::ParseCommandLine({"--frame-dt", "0"}), platform::UsageError);

  const auto w = platform::ParseCommandLine({"--window", "720x1280", "--fullscreen"});
  EXPECT_EQ(w.windowWidth, 720);
  EXPECT_EQ(w.windowHeight, 1280);
  EXPECT_TRUE(w.fullscreen);
  EXPECT_FALSE(platform::ParseCommandLine({}).fullscreen);
  // The smallest width and the largest height that are taken; 319 and 16385 in the list below are
  // one past them.
  EXPECT_EQ(platform::ParseCommandLine({"--window", "320x16384"}).windowHeight, 16384);
  // Besides the edges: a missing side, a sign, a third number, spaces, an exponent, and a width
  // too large for a 32-bit int.
  for (const char* bad : {"720", "319x720", "720x16385", "720x", "x720", "-720x1280", "720x1280x3", "720 x 1280",
                          "0x0", "1e3x720", "99999999999x720"}) {
    EXPECT_THROW(platform::ParseCommandLine({"--window", bad}), platform::UsageError) << bad;
  }
}

// An audit of the courses folder that doubts every course whose root is named "Doubtful".
const bool kDoubtRegistered = [] {
  platform::AddDataAudit("courses", [](const std::filesystem::path& file, const platform::BuiltObjects& built) {
    std::vector<platform::DataIssue> found;
    if (built.roots.front()->name == "Doubtful") found.push_back({file.string(), "Doubtful", "", "looks doubtful"});
    return found;
  });
  return true;
}();

// An audit's findings are warnings: shown, counted apart from the problems, and `--check`
// still passes unless there is a problem too. They come only from the folder audited.
TEST_F(Runner, TheDataCheckShowsAuditWarningsAndPassesThem) {
  const auto check = [this] {
    std::vector<std::string> args = {"tideclimb", "--check", temp.path().string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = platform::RunFromCommandLine(static_cast<int>(argv.size()), argv.data());
    const std::string out = testing::internal::GetCapturedStdout();
    return std::tuple{status, out, testing::internal::GetCapturedStderr()};
  };
  // An empty folder is a mistaken path: nothing was checked, so nothing passed.
  const auto [emptyStatus, emptyOut, emptyErr] = check();
  EXPECT_EQ(emptyStatus, 2);
  EXPECT_EQ(emptyOut, "checked 0 files under " + temp.path().string() + ": 0 problems\n");
  EXPECT_EQ(emptyErr, "tideclimb: " + temp.path().string() + ": no scene, prefab or course to check\n");

  const std::string doubtful = R"({"object": {"name": "Doubtful"}})";
  const std::string course = temp.Write("courses/Doubtful.json", doubtful).string();
  temp.Write("prefabs/Doubtful.json", doubtful);
  temp.Write("courses/Fine.json", R"({"object": {"name": "Fine"}})");
  const auto [status, out, err] = check();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, "checked 3 files under " + temp.path().string() + ": 0 problems, 1 warning\n");
  EXPECT_EQ(err, "warning: " + course + ": object 'Doubtful': looks doubtful\n");
  const auto issues = platform::CheckDataDir(temp.path());
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_TRUE(issues[0].warning);

  temp.Write("courses/Broken.json", R"({"object": {"name": "Broken", "components": [{"type": "Nope"}]}})");
  const auto [brokenStatus, brokenOut, brokenErr] = check();
  EXPECT_EQ(brokenStatus, 2);
  EXPECT_EQ(brokenOut, "checked 4 files under " + temp.path().string() + ": 1 problem, 1 warning\n");
  EXPECT_NE(brokenErr.find("Broken.json: object 'Broken'"), std::string::npos) << brokenErr;
}

TEST_F(Runner, AHeadlessWindowSizeIsTheScreenForLayoutAndTaps) {
  auto o = Options(kScene, "[]");
  // Three frames are enough, as the size is read from the engine after the run.
  o.seconds = 0.05;
  o.windowWidth = 720;
  o.windowHeight = 1280;
  platform::RunSession session(o);
  platform::RunHeadless(session);
  // The size holds without a window being opened, so anchors and tap positions work out as they
  // would on a screen of 720 by 1280.
  EXPECT_EQ(session.engine().screenWidth(), 720);
  EXPECT_EQ(session.engine().screenHeight(), 1280);
}

}  // namespace
