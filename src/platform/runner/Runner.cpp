#include "platform/runner/Runner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/Binding.h"
#include "platform/data/JsonFile.h"
#include "platform/data/Registry.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Euler.h"

namespace platform {
namespace fs = std::filesystem;
using nlohmann::json;

// --- extensions -----------------------------------------------------------------------------

std::map<std::string, RunnerExtensions::Option>& RunnerExtensions::Options() {
  static std::map<std::string, Option> options;
  return options;
}
std::map<std::string, RunnerExtensions::CommandHandler>& RunnerExtensions::Commands() {
  static std::map<std::string, CommandHandler> commands;
  return commands;
}
std::vector<std::pair<std::string, RunnerExtensions::DumpSection>>& RunnerExtensions::DumpSections() {
  static std::vector<std::pair<std::string, DumpSection>> sections;
  return sections;
}
std::vector<std::function<void(Engine&, const RunnerOptions&)>>& RunnerExtensions::SessionSetups() {
  static std::vector<std::function<void(Engine&, const RunnerOptions&)>> setups;
  return setups;
}
RunnerExtensions::WindowLoop& RunnerExtensions::Window() {
  static WindowLoop loop;
  return loop;
}
void RunnerExtensions::AddOption(const std::string& name, const std::string& help, OptionHandler handler) {
  Options()[name] = {help, std::move(handler)};
}
void RunnerExtensions::AddScriptCommand(const std::string& name, CommandHandler handler) {
  Commands()[name] = std::move(handler);
}
void RunnerExtensions::AddDumpSection(const std::string& name, DumpSection section) {
  DumpSections().emplace_back(name, std::move(section));
}
void RunnerExtensions::AddSessionSetup(std::function<void(Engine&, const RunnerOptions&)> setup) {
  SessionSetups().push_back(std::move(setup));
}
void RunnerExtensions::SetWindowLoop(WindowLoop loop) { Window() = std::move(loop); }

// --- command line ---------------------------------------------------------------------------

std::string Usage() {
  std::string u =
      "usage: tideclimb [options]\n"
      "  --headless            no window, no GL, silent audio; frames advance at --frame-dt\n"
      "  --scene N             start in build index N (scene 0 is created first)\n"
      "  --scene-file F        start in the scene file F (scene 0 is created first)\n"
      "  --data-dir DIR        where the save store lives\n"
      "  --seconds S           stop after S seconds of frame time\n"
      "  --frame-dt DT         frame time of a headless run (default 1/60 s)\n"
      "  --script F            a JSON array of timed commands\n"
      "  --dump F              write a JSON line for each dump command and one at exit\n"
      "  --seed N              seed of the game's random numbers\n"
      "  --screenshot F        with a window: save a PNG of the last frame at exit\n"
      "  --assets DIR          the game's data folder\n"
      "  --check [DIR]         load every scene, prefab and course under DIR (default assets/)\n"
      "  --help                this text\n";
  for (const auto& [name, option] : RunnerExtensions::Options()) {
    std::string line = "  --" + name + " V";
    line.resize(std::max<std::size_t>(line.size() + 1, 24), ' ');
    u += line + option.help + "\n";
  }
  return u;
}

namespace {

double ParseNumber(const std::string& option, const std::string& value) {
  try {
    std::size_t used = 0;
    const double d = std::stod(value, &used);
    if (used == value.size()) return d;
  } catch (const std::exception&) {
  }
  throw UsageError(option + " needs a number, got '" + value + "'");
}

}  // namespace

RunnerOptions ParseCommandLine(const std::vector<std::string>& args) {
  RunnerOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
      return args[++i];
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--scene") {
      const double n = ParseNumber(a, value());
      if (n < 0 || n != static_cast<int>(n)) throw UsageError("--scene needs a build index");
      o.scene = static_cast<int>(n);
    } else if (a == "--scene-file") {
      o.sceneFile = value();
    } else if (a == "--data-dir") {
      o.dataDir = value();
    } else if (a == "--seconds") {
      o.seconds = ParseNumber(a, value());
    } else if (a == "--frame-dt") {
      o.frameDt = ParseNumber(a, value());
      if (!(o.frameDt > 0.0)) throw UsageError("--frame-dt must be above 0");
    } else if (a == "--script") {
      o.script = value();
    } else if (a == "--dump") {
      o.dump = value();
    } else if (a == "--seed") {
      const std::string v = value();
      try {
        std::size_t used = 0;
        o.seed = std::stoull(v, &used);
        if (used != v.size()) throw UsageError("");
      } catch (const std::exception&) {
        throw UsageError("--seed needs a whole number, got '" + v + "'");
      }
    } else if (a == "--screenshot") {
      o.screenshot = value();
    } else if (a == "--assets") {
      o.assetsDir = value();
    } else if (a == "--check") {
      o.check = true;
      if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.checkDir = args[++i];
    } else if (a.rfind("--", 0) == 0 && RunnerExtensions::Options().count(a.substr(2))) {
      o.extra[a.substr(2)] = value();
    } else {
      throw UsageError("unknown option '" + a + "'");
    }
  }
  if (o.scene && !o.sceneFile.empty()) throw UsageError("--scene and --scene-file exclude each other");
  return o;
}

fs::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "tideclimb";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/tideclimb";
  return fs::path(".tideclimb");
}

// --- the session ----------------------------------------------------------------------------

namespace {

std::vector<ScriptCommand> LoadScript(const fs::path& file) {
  const json doc = ReadJsonFile(file);
  if (!doc.is_array()) throw UsageError(file.string() + ": a script is a JSON array of commands");
  static const std::vector<std::string> kBuiltIn = {"call", "set", "place", "dump"};
  std::vector<ScriptCommand> out;
  for (std::size_t i = 0; i < doc.size(); ++i) {
    const json& c = doc[i];
    const std::string where = file.string() + ": command " + std::to_string(i);
    if (!c.is_object() || !c.contains("at") || !c["at"].is_number()) {
      throw UsageError(where + ": expected {\"at\": seconds, ...}");
    }
    std::string name;
    for (const auto& [key, value] : c.items()) {
      if (key == "at") continue;
      if (!name.empty()) throw UsageError(where + ": one command per entry, got '" + name + "' and '" + key + "'");
      name = key;
    }
    const bool known = std::find(kBuiltIn.begin(), kBuiltIn.end(), name) != kBuiltIn.end() ||
                       RunnerExtensions::Commands().count(name);
    if (!known) throw UsageError(where + ": unknown command '" + name + "'");
    out.push_back({c["at"].get<double>(), name, c});
  }
  std::stable_sort(out.begin(), out.end(), [](const ScriptCommand& a, const ScriptCommand& b) { return a.at < b.at; });
  return out;
}

json Vec(const glm::vec3& v) { return {v.x, v.y, v.z}; }

Component* FindComponent(GameObject& o, const std::string& type) {
  for (const auto& c : o.components()) {
    if (ComponentTypeName(*c) == type) return c.get();
  }
  return nullptr;
}

}  // namespace

RunSession::RunSession(RunnerOptions options) : options_(std::move(options)) {
  if (!options_.script.empty()) script_ = LoadScript(options_.script);
  if (!options_.dump.empty()) {
    dump_ = std::make_unique<std::ofstream>(options_.dump, std::ios::trunc);
    if (!*dump_) throw UsageError("cannot write the dump file " + options_.dump.string());
  }
  EngineConfig config;
  config.assetsDir = fs::absolute(options_.assetsDir);
  config.headless = options_.headless;
  config.dataDir = options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir;
  Random::Seed(options_.seed ? *options_.seed : (options_.headless ? 0 : std::random_device{}()));
  engine_ = std::make_unique<Engine>(config);
  for (auto& setup : RunnerExtensions::SessionSetups()) setup(*engine_, options_);
  Start();
}

RunSession::~RunSession() = default;

void RunSession::Start() {
  Engine& e = *engine_;
  const bool hasTarget = options_.scene.has_value() || !options_.sceneFile.empty();
  const bool hasSceneZero = !e.ScenePath(0).empty();
  if (hasTarget && options_.sceneFile.empty() && e.ScenePath(*options_.scene).empty()) {
    throw DataError("scene " + std::to_string(*options_.scene) + " is not in the build list");
  }
  if (hasSceneZero && !(options_.scene && *options_.scene == 0)) {
    if (hasTarget) {
      if (options_.scene) e.RedirectFirstLoad(*options_.scene);
      else e.RedirectFirstLoadToFile(options_.sceneFile);
      awaitingTarget_ = true;
    }
    e.LoadSceneNow(0);
  } else if (options_.scene) {
    e.LoadSceneNow(*options_.scene);
  } else if (!options_.sceneFile.empty()) {
    e.LoadSceneFileNow(options_.sceneFile);
  }
  for (const auto& [name, value] : options_.extra) RunnerExtensions::Options()[name].handler(e, value);
}

bool RunSession::Step(double realDt) {
  if (done_) return false;
  Engine& e = *engine_;
  RunDueCommands();
  e.Frame(realDt);
  if (awaitingTarget_) {
    // Scene 0 did not ask for a scene in its first frame: the requested one loads now.
    if (e.redirectPending() && !e.loadPending()) e.ApplyRedirectNow();
    if (auto error = e.TakeLoadError()) {
      std::cerr << "tideclimb: " << *error << "\n";
      status_ = 2;
      done_ = true;
      return false;
    }
    if (!e.redirectPending() && !e.loadPending()) awaitingTarget_ = false;
  }
  if (e.quitRequested()) done_ = true;
  if (options_.seconds >= 0.0 && e.time().realtimeSinceStartup + 1e-9 >= options_.seconds) done_ = true;
  return !done_;
}

void RunSession::RunDueCommands() {
  const double now = engine_->time().realtimeSinceStartup;
  while (nextCommand_ < script_.size() && script_[nextCommand_].at <= now + 1e-9) {
    RunCommand(script_[nextCommand_++]);
  }
}

void RunSession::RunCommand(const ScriptCommand& c) {
  Engine& e = *engine_;
  const json& body = c.body[c.name];
  std::string error;
  auto target = [&](GameObject*& obj, Component*& comp, bool needComponent) -> bool {
    if (!body.is_object() || !body.contains("ref") || !body["ref"].is_string()) {
      error = "needs \"ref\"";
      return false;
    }
    obj = e.FindByPath(body["ref"].get<std::string>());
    if (!obj) {
      error = "no object '" + body["ref"].get<std::string>() + "'";
      return false;
    }
    comp = nullptr;
    if (body.contains("component")) {
      comp = FindComponent(*obj, body["component"].get<std::string>());
      if (!comp) {
        error = "object has no component " + body["component"].get<std::string>();
        return false;
      }
    } else if (needComponent) {
      error = "needs \"component\"";
      return false;
    }
    return true;
  };
  GameObject* obj = nullptr;
  Component* comp = nullptr;
  if (c.name == "dump") {
    WriteDump(body.is_string() ? body.get<std::string>() : body.dump());
  } else if (c.name == "call") {
    if (target(obj, comp, false)) {
      Arg arg;
      if (body.contains("args") && body["args"].is_array() && !body["args"].empty()) {
        error = ReadArgLive(e, body["args"][0], arg);
      }
      if (error.empty()) error = CallOperation(*obj, comp, body.value("method", ""), arg);
    }
  } else if (c.name == "set") {
    if (target(obj, comp, true)) error = SetFieldLive(e, *comp, body.value("field", ""), body["value"]);
  } else if (c.name == "place") {
    if (target(obj, comp, false)) {
      glm::vec3 p;
      if (!body.contains("position") || !body["position"].is_array() || body["position"].size() != 3) {
        error = "needs \"position\": [x, y, z]";
      } else {
        p = {body["position"][0].get<float>(), body["position"][1].get<float>(), body["position"][2].get<float>()};
        obj->transform().SetPosition(p);
      }
    }
  } else {
    error = RunnerExtensions::Commands()[c.name](e, body);
  }
  if (!error.empty()) Log::Error("Script command '" + c.name + "' at " + std::to_string(c.at) + ": " + error);
}

void RunSession::WriteDump(const std::string& label) {
  if (!dump_) return;
  Engine& e = *engine_;
  json line;
  line["label"] = label;
  line["time"] = e.time().realtimeSinceStartup;
  line["scene"] = e.sceneBuildIndex();
  json objects = json::array();
  for (const auto& o : e.objects()) {
    if (o->destroyPending()) continue;
    json jo;
    jo["path"] = o->path();
    jo["name"] = o->name;
    jo["active"] = o->activeSelf();
    jo["activeInHierarchy"] = o->activeInHierarchy();
    jo["tag"] = o->tag;
    jo["layer"] = o->layer;
    jo["position"] = Vec(o->transform().position());
    jo["rotation"] = Vec(QuatToEuler(o->transform().rotation()));
    json comps = json::array();
    for (const auto& c : o->components()) comps.push_back(DescribeComponent(*c));
    jo["components"] = std::move(comps);
    objects.push_back(std::move(jo));
  }
  line["objects"] = std::move(objects);
  json log = json::array();
  for (const auto& entry : Log::TakeCaptured()) log.push_back({{"level", Log::LevelName(entry.level)}, {"text", entry.text}});
  line["log"] = std::move(log);
  line["store"] = json::object();
  for (auto& [name, section] : RunnerExtensions::DumpSections()) line[name] = section(e);
  *dump_ << line.dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
  dump_->flush();
}

int RunSession::Finish() {
  WriteDump("exit");
  return status_;
}

int RunHeadless(RunSession& session) {
  while (session.Step(session.options().frameDt)) {
  }
  return session.Finish();
}

namespace {

int RunCheck(const RunnerOptions& o) {
  const fs::path dir = o.checkDir.empty() ? o.assetsDir : o.checkDir;
  int checked = 0;
  const auto issues = CheckDataDir(dir, &checked);
  for (const auto& i : issues) std::cerr << i.Format() << "\n";
  std::cout << "checked " << checked << " files under " << dir.string() << ": " << issues.size() << " problem"
            << (issues.size() == 1 ? "" : "s") << "\n";
  return issues.empty() ? 0 : 2;
}

}  // namespace

int RunFromCommandLine(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (std::find(args.begin(), args.end(), "--help") != args.end()) {
    std::cout << Usage();
    return 0;
  }
  RunnerOptions options;
  try {
    options = ParseCommandLine(args);
  } catch (const UsageError& e) {
    std::cerr << "tideclimb: " << e.what() << "\n" << Usage();
    return 2;
  }
  if (options.check) return RunCheck(options);
  try {
    RunSession session(options);
    if (options.headless) return RunHeadless(session);
    if (!RunnerExtensions::Window()) {
      std::cerr << "tideclimb: this build has no window support; run with --headless\n";
      return 1;
    }
    return RunnerExtensions::Window()(session);
  } catch (const UsageError& e) {
    std::cerr << "tideclimb: " << e.what() << "\n" << Usage();
    return 2;
  } catch (const DataError& e) {
    std::cerr << "tideclimb: " << e.what() << "\n";
    return 2;
  }
}

}  // namespace platform
