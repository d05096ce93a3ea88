/*
 * Turns the command line into options and carries out what they ask: a data check, a headless run
 * or a run in a window. RunFromCommandLine parses, then builds a RunSession, whose constructor
 * reads the script, opens the dump file, seeds the random numbers, makes the engine and loads the
 * first scene. Step plays one frame at a time, with due script commands ahead of it, until it
 * returns false; Finish then writes the closing dump and gives the exit status. The registries of
 * RunnerExtensions are shared by the whole process, and an option or script command must be
 * registered before parsing or it is refused as unknown.
 */
#include "platform/runner/Runner.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>

#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <SDL2/SDL.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Version.h"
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
  // A local static is built at the first call, so code that registers from its own static
  // initialiser finds the map ready whatever the order in which source files are initialised. The
  // other registries below work the same way.
  static std::map<std::string, Option> options;
  return options;
}
std::map<std::string, RunnerExtensions::CommandHandler>& RunnerExtensions::Commands() {
  static std::map<std::string, CommandHandler> commands;
  return commands;
}
std::map<std::string, RunnerExtensions::CommandCheck>& RunnerExtensions::CommandChecks() {
  static std::map<std::string, CommandCheck> checks;
  return checks;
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
  // Registering a name a second time replaces the first entry.
  Options()[name] = {help, std::move(handler)};
}
void RunnerExtensions::AddScriptCommand(const std::string& name, CommandCheck check, CommandHandler handler) {
  // Check and handler go in under the same name: ParseScript uses the check before the run,
  // RunCommand the handler during it. An empty check is passed over.
  CommandChecks()[name] = std::move(check);
  Commands()[name] = std::move(handler);
}
void RunnerExtensions::AddDumpSection(const std::string& name, DumpSection section) {
  // Sections are kept in order of registration. Two with the same name both run, and the later
  // one's value stands in the dump line.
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
      "  --config-dir DIR      where the settings file lives (settings.json)\n"
      "  --seconds S           stop after S seconds of frame time\n"
      "  --frame-dt DT         frame time, 0.001 to 1/3 s (headless default 1/60 s; a window given it\n"
      "                        advances by it instead of the clock)\n"
      "  --fps N               frame cap of the window where vsync does not pace it (0 uncapped; default:\n"
      "                        the settings file's, else 60)\n"
      "  --script F            a JSON array of timed commands\n"
      "  --dump F              write a JSON line for each dump command and one at exit\n"
      "  --seed N              seed of the game's random numbers, 0 to 2^64-1\n"
      "  --screenshot F        with a window: save a PNG of the last frame at exit\n"
      "  --window WxH          the window's size (headless: the screen's size), e.g. 1280x720 or 720x1280\n"
      "  --fullscreen          open the window fullscreen (F11 toggles)\n"
      "  --assets DIR          the game's data folder (default: assets/ beside the program, else\n"
      "                        ../share/tideclimb/assets from it)\n"
      "  --check [DIR]         load every scene, prefab and course under DIR (default: the data folder)\n"
      "  --version             the game's version\n"
      "  --help                this text\n";
  for (const auto& [name, option] : RunnerExtensions::Options()) {
    std::string line = "  --" + name + " V";
    // Pads the help text to column 24, or by one space where the name is too long. An option named
    // "volume" gives 12 characters, filled up to 24; a line of 30 becomes 31.
    line.resize(std::max<std::size_t>(line.size() + 1, 24), ' ');
    u += line + option.help + "\n";
  }
  return u;
}

namespace {

// A finite decimal number, the whole value ("inf", "nan", "1e999" and "5s" are refused).
double ParseNumber(const std::string& option, const std::string& value) {
  double d = 0.0;
  const char* end = value.data() + value.size();
  const auto [ptr, ec] = std::from_chars(value.data(), end, d);
  // The three tests catch different things: ec a value that does not parse or is out of range, ptr
  // trailing text such as the "s" of "5s", and isfinite the words "inf" and "nan", which
  // from_chars accepts.
  if (ec != std::errc() || ptr != end || !std::isfinite(d)) {
    throw UsageError(option + " needs a number, got '" + value + "'");
  }
  return d;
}

// Digits only: no sign, so "-1" is refused rather than wrapped round to 2^64 - 1.
std::uint64_t ParseSeed(const std::string& value) {
  std::uint64_t seed = 0;
  const char* end = value.data() + value.size();
  const auto [ptr, ec] = std::from_chars(value.data(), end, seed);
  // The empty test must come before front(), which needs a character to read. The cast keeps
  // isdigit from being handed a negative char. 18446744073709551616, one past the top, is refused
  // through ec.
  if (value.empty() || !std::isdigit(static_cast<unsigned char>(value.front())) || ec != std::errc() || ptr != end) {
    throw UsageError("--seed needs a whole number from 0 to 18446744073709551615, got '" + value + "'");
  }
  return seed;
}

// "1280x720": each side from 320 to 16384 pixels.
void ParseWindowSize(const std::string& value, RunnerOptions& o) {
  constexpr int kMin = 320, kMax = 16384;
  const auto x = value.find('x');
  // Gives -1 for anything but one to five digits, which is below kMin, so the one range test that
  // follows refuses it too. The limit of five digits keeps stoi from overflowing. "1280x720"
  // splits at index 4 into "1280" and "720"; in "1280x720x" the second part is "720x" and is
  // refused.
  auto side = [&](const std::string& digits) {
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoi(digits);
  };
  const int w = x == std::string::npos ? -1 : side(value.substr(0, x));
  const int h = x == std::string::npos ? -1 : side(value.substr(x + 1));
  if (w < kMin || w > kMax || h < kMin || h > kMax) {
    throw UsageError("--window needs WIDTHxHEIGHT with each side from " + std::to_string(kMin) + " to " +
                     std::to_string(kMax) + ", got '" + value + "'");
  }
  // Set only once both sides have passed, so a width above 0 is what tells the rest of the program
  // that a size was given.
  o.windowWidth = w;
  o.windowHeight = h;
}

}  // namespace

namespace {

std::string NoAssetsFolder() {
  std::string looked;
  // Joins the folders with " and ", so the message names each place that was looked in.
  for (const fs::path& dir : AssetsDirCandidates()) looked += (looked.empty() ? "" : " and ") + dir.string();
  return "no assets folder with its manifest beside the program (looked in " + looked + "); name one with --assets DIR";
}

}  // namespace

// Reads the arguments from left to right; an option given twice keeps its last value. The first
// fault throws UsageError. Rules that involve two options wait until after the loop, because the
// options may come in either order.
RunnerOptions ParseCommandLine(const std::vector<std::string>& args) {
  RunnerOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i on to the value, so the loop does not read it as an option. It takes whatever comes
    // next, even text that starts with "--"; a negative number therefore reaches the option's own
    // range check and message.
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
      return args[++i];
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--scene") {
      const double n = ParseNumber(a, value());
      // The range is tested before the cast below, since converting a double that does not fit an
      // int is undefined. 2.5 fails the floor test.
      if (n < 0 || n > std::numeric_limits<int>::max() || n != std::floor(n)) {
        throw UsageError("--scene needs a build index");
      }
      o.scene = static_cast<int>(n);
    } else if (a == "--scene-file") {
      o.sceneFile = value();
    } else if (a == "--data-dir") {
      o.dataDir = value();
    } else if (a == "--config-dir") {
      o.configDir = value();
    } else if (a == "--seconds") {
      o.seconds = ParseNumber(a, value());
      if (o.seconds < 0.0) throw UsageError("--seconds cannot be negative");
    } else if (a == "--frame-dt") {
      o.frameDt = ParseNumber(a, value());
      o.frameDtGiven = true;
      // A little slack, so that 0.3333333333333333 counts as the third of a second it means.
      if (o.frameDt < kMinFrameDt || o.frameDt > kMaxFrameDt + 1e-12) {
        throw UsageError("--frame-dt must be between 0.001 and 1/3 of a second");
      }
    } else if (a == "--fps") {
      const double n = ParseNumber(a, value());
      // The range test comes first and cuts the expression short, so the cast only ever sees a
      // value from 0 to 1000. It is written with ! so that a NaN would fail it as well.
      if (!(n >= 0 && n <= 1000) || n != static_cast<int>(n)) throw UsageError("--fps needs a whole number from 0 to 1000");
      o.fps = static_cast<int>(n);
      o.fpsGiven = true;
    } else if (a == "--script") {
      o.script = value();
    } else if (a == "--dump") {
      o.dump = value();
    } else if (a == "--seed") {
      o.seed = ParseSeed(value());
    } else if (a == "--screenshot") {
      o.screenshot = value();
    } else if (a == "--window") {
      ParseWindowSize(value(), o);
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--assets") {
      o.assetsDir = value();
      std::error_code ec;
      // With an error code passed in, a path that cannot be examined counts as no folder and gives
      // this message instead of a filesystem exception.
      if (!fs::is_directory(o.assetsDir, ec)) throw UsageError("--assets: no folder " + o.assetsDir.string());
    } else if (a == "--check") {
      o.check = true;
      // The folder is optional: the next argument is taken only if it does not start with "--".
      // "--check --headless" checks the data folder, "--check mods" the folder mods.
      if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.checkDir = args[++i];
    } else if (a.rfind("--", 0) == 0 && RunnerExtensions::Options().count(a.substr(2))) {
      // Reached only for names that no built-in option has claimed. The value stays text here;
      // Start hands it to the option's handler once the engine exists.
      o.extra[a.substr(2)] = value();
    } else {
      throw UsageError("unknown option '" + a + "'");
    }
  }
  if (o.scene && !o.sceneFile.empty()) throw UsageError("--scene and --scene-file exclude each other");
  // Checking a folder named on the command line is the one use that does not need the game's own
  // data folder.
  if (o.assetsDir.empty() && !(o.check && !o.checkDir.empty())) throw UsageError(NoAssetsFolder());
  return o;
}

// SDL's folder for the game's own files: $XDG_DATA_HOME/tideclimb or ~/.local/share/tideclimb
// here, the app's private storage on a phone. SDL makes the folder (and what leads to it) as it
// answers; a link standing there is left as it is, for the store to move aside.
fs::path DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Set but empty means unset, as for every program that follows the XDG rules; SDL would
  // take it as the root and make /tideclimb.
  if (!(xdg && !*xdg)) {
    if (char* pref = SDL_GetPrefPath("", "tideclimb")) {
      // The path is copied before SDL_free, as pref points into memory that SDL allocated for the
      // caller.
      fs::path dir(pref);
      SDL_free(pref);
      // Without the trailing separator: "tideclimb/" would name what a link there points at.
      return dir.filename().empty() ? dir.parent_path() : dir;
    }
  }
  // Reached when XDG_DATA_HOME is set but empty, or when SDL gives no folder. With HOME missing
  // too, a folder relative to the working directory is used.
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/tideclimb";
  return fs::path(".tideclimb");
}

fs::path DefaultConfigDir() {
  // An empty variable counts as unset here as well. XDG_CONFIG_HOME=/cfg gives /cfg/tideclimb.
  // Nothing is created here.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return fs::path(xdg) / "tideclimb";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".config/tideclimb";
  return fs::path(".tideclimb");
}

// --- the session ----------------------------------------------------------------------------

namespace {

// What is wrong with a built-in command's body, as the key at fault and why; nothing when the
// command can run. Whether its object, component and field exist is known only in the run.
using ScriptProblem = std::optional<std::pair<std::string, std::string>>;

// A key that is absent passes unless it is required; one that is present must be a string either
// way.
ScriptProblem CheckString(const json& body, const std::string& command, const char* key, bool required) {
  const std::string field = command + "." + key;
  if (!body.contains(key)) return required ? ScriptProblem{{field, "is missing"}} : std::nullopt;
  if (!body[key].is_string()) return ScriptProblem{{field, "takes a string, got " + body[key].dump()}};
  return std::nullopt;
}

// An operation's argument: what ReadArg takes.
bool IsArgument(const json& a) {
  float f = 0.0f;
  int i = 0;
  if (a.is_boolean() || a.is_string()) return true;
  // Integers go first because is_number() is true for them too: one that WholeInt refuses is
  // refused outright and does not get a second chance as a float.
  if (a.is_number_integer()) return detail::WholeInt(a, i);
  if (a.is_number()) return detail::FiniteFloat(a, f);
  return a.is_object() && a.contains("ref") && a["ref"].is_string();
}

// Takes built-in names only, as kKeys.at throws for others. "dump" is settled first because its
// body is a plain label, not an object.
ScriptProblem CheckBuiltIn(const std::string& name, const json& body) {
  if (name == "dump") {
    if (!body.is_string()) return ScriptProblem{{"dump", "takes a label, got " + body.dump()}};
    return std::nullopt;
  }
  static const std::map<std::string, std::vector<std::string>> kKeys = {
      {"call", {"ref", "component", "method", "args"}},
      {"set", {"ref", "component", "field", "value"}},
      {"place", {"ref", "position"}}};
  if (!body.is_object()) return ScriptProblem{{name, "takes an object, got " + body.dump()}};
  const auto& keys = kKeys.at(name);
  for (const auto& [key, value] : body.items()) {
    // An unknown key is an error, so a misspelt optional key such as "arg" for "args" is reported
    // and not silently ignored.
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) return ScriptProblem{{name + "." + key, "unknown key"}};
  }
  if (auto p = CheckString(body, name, "ref", true)) return p;
  // Only "set" must name a component. "call" may leave it out, and CallOperation then gets a null
  // component. "place" never gets this far with one, since its key list has no such entry.
  if (auto p = CheckString(body, name, "component", name == "set")) return p;
  if (name == "call") {
    if (auto p = CheckString(body, name, "method", true)) return p;
    if (body.contains("args")) {
      const json& args = body["args"];
      // An operation takes one argument at most.
      if (!args.is_array() || args.size() > 1 || (args.size() == 1 && !IsArgument(args[0]))) {
        return ScriptProblem{{"call.args", "takes [] or [an int, float, bool, string or {\"ref\": path}], got " + args.dump()}};
      }
    }
  } else if (name == "set") {
    if (auto p = CheckString(body, name, "field", true)) return p;
    // Only the presence of the value is tested; whether it suits the field is found out when
    // SetFieldLive runs.
    if (!body.contains("value")) return ScriptProblem{{"set.value", "is missing"}};
  } else if (name == "place") {
    // A missing position becomes a JSON null, which fails the array test below and is reported as
    // "got null".
    const json& p = body.contains("position") ? body["position"] : json();
    float v = 0.0f;
    if (!p.is_array() || p.size() != 3 || !std::all_of(p.begin(), p.end(), [&](const json& e) { return detail::FiniteFloat(e, v); })) {
      return ScriptProblem{{"place.position", "takes [x, y, z] numbers, got " + p.dump()}};
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<ScriptCommand> LoadScript(const fs::path& file) { return ParseScript(ReadJsonFile(file), file.string()); }

// Checks the whole script before anything runs and throws DataError at the first fault, naming the
// entry by its index from 0. The document is taken by value because its entries are moved into the
// result.
std::vector<ScriptCommand> ParseScript(json doc, const std::string& file) {
  if (!doc.is_array()) throw DataError(file + ": a script is a JSON array of commands");
  static const std::vector<std::string> kBuiltIn = {"call", "set", "place", "dump"};
  std::vector<ScriptCommand> out;
  for (std::size_t i = 0; i < doc.size(); ++i) {
    json& c = doc[i];
    const std::string where = file + ": command " + std::to_string(i);
    const auto fail = [&](const std::string& field, const std::string& why) {
      throw DataError(where + ": field '" + field + "': " + why);
    };
    if (!c.is_object()) throw DataError(where + ": expected {\"at\": seconds, ...}, got " + c.dump());
    if (!c.contains("at") || !c["at"].is_number() || c["at"].get<double>() < 0.0) {
      fail("at", "takes the seconds (0 or more) at which the command runs");
    }
    std::string name;
    // The command is the one key besides "at". {"at": 1, "dump": "a"} gives "dump"; a further key
    // would leave the order of the two commands unclear, so it is refused.
    for (const auto& [key, value] : c.items()) {
      if (key == "at") continue;
      if (!name.empty()) throw DataError(where + ": one command per entry, got '" + name + "' and '" + key + "'");
      name = key;
    }
    if (name.empty()) throw DataError(where + ": no command besides \"at\"");
    const bool builtIn = std::find(kBuiltIn.begin(), kBuiltIn.end(), name) != kBuiltIn.end();
    if (!builtIn && !RunnerExtensions::Commands().count(name)) throw DataError(where + ": unknown command '" + name + "'");
    if (builtIn) {
      if (const auto problem = CheckBuiltIn(name, c[name])) fail(problem->first, problem->second);
    } else if (const auto& check = RunnerExtensions::CommandChecks()[name]) {
      if (const std::string why = check(c[name]); !why.empty()) fail(name, why);
    }
    const double at = c["at"].get<double>();
    // The whole entry is moved, not just the command's body, so RunCommand looks the body up under
    // the name again. The time has to be read before this line, as c is empty afterwards.
    out.push_back({at, std::move(name), std::move(c)});
  }
  // RunDueCommands only looks at the next entry, so the list must be in order of time. The stable
  // sort keeps commands with equal times as the file has them: times 1, 0, 1 become 0, then the
  // first 1, then the second.
  std::stable_sort(out.begin(), out.end(), [](const ScriptCommand& a, const ScriptCommand& b) { return a.at < b.at; });
  return out;
}

namespace {

// A dump goes to a file of its own or down a pipe (--dump >(jq .)). Anything else would take the
// lines and lose them, or worse: a device, a read-only file (which root may open all the same),
// or one of the kernel's files under /proc and /sys, which look like files and take what is
// written to them as settings.
void CheckDumpTarget(const fs::path& file) {
  struct stat st {};
  // A new file: opening it tells whether its folder takes it.
  if (::stat(file.c_str(), &st) != 0 || S_ISFIFO(st.st_mode)) return;
  const std::string refused = "--dump: " + file.string();
  if (!S_ISREG(st.st_mode)) throw UsageError(refused + " is not a regular file");
  if ((st.st_mode & 0222) == 0 || ::access(file.c_str(), W_OK) != 0) throw UsageError(refused + " is read-only");
#ifdef __linux__
  // The word struct is needed, because statfs is also the name of a function. If the call itself
  // fails, the file is let through.
  struct statfs where {};
  if (::statfs(file.c_str(), &where) == 0 && (where.f_type == PROC_SUPER_MAGIC || where.f_type == SYSFS_MAGIC)) {
    throw UsageError(refused + " is one of the kernel's files, not a file to write a dump in");
  }
#endif
}

json Vec(const glm::vec3& v) { return {v.x, v.y, v.z}; }

// Gives the first component of that type, so a second one of the same type cannot be reached from
// a script. The object keeps ownership; null means there is none.
Component* FindComponent(GameObject& o, const std::string& type) {
  for (const auto& c : o.components()) {
    if (ComponentTypeName(*c) == type) return c.get();
  }
  return nullptr;
}

}  // namespace

RunSession::RunSession(RunnerOptions options) : options_(std::move(options)) {
  // The script is read before the dump file is opened, so a faulty script leaves an earlier dump
  // as it was.
  if (!options_.script.empty()) script_ = LoadScript(options_.script);
  if (!options_.dump.empty()) {
    // Must come before the stream is made: opening with trunc empties the file at once.
    CheckDumpTarget(options_.dump);
    dump_ = std::make_unique<std::ofstream>(options_.dump, std::ios::trunc);
    if (!*dump_) throw UsageError("cannot write the dump file " + options_.dump.string());
  }
  EngineConfig config;
  config.assetsDir = fs::absolute(options_.assetsDir);
  config.headless = options_.headless;
  // Left empty without --config-dir: the settings take the player's own folder.
  config.configDir = options_.configDir;
  if (options_.windowWidth > 0) {
    config.screenWidth = options_.windowWidth;
    config.screenHeight = options_.windowHeight;
  }
  // Left empty without --data-dir: the store tells the folder the player chose from its own.
  config.dataDir = options_.dataDir;
  // Seeded before the engine is made, so random numbers drawn while it starts or loads scenes
  // follow the seed as well. Without --seed a headless run uses 0 and can be repeated; a window
  // gets a fresh seed.
  Random::Seed(options_.seed ? *options_.seed : (options_.headless ? 0 : std::random_device{}()));
  engine_ = std::make_unique<Engine>(config);
  // Setups see the finished engine but no scene yet, since Start loads the first one.
  for (auto& setup : RunnerExtensions::SessionSetups()) setup(*engine_, options_);
  Start();
}

RunSession::~RunSession() = default;

// Picks the first scene. With a scene 0 and another target, scene 0 loads first and the target is
// left as a redirect: --scene 3 calls RedirectFirstLoad(3), then LoadSceneNow(0). --scene 0 loads
// directly, as does any target where there is no scene 0. With neither target nor scene 0, a
// window leaves here with nothing loaded.
void RunSession::Start() {
  Engine& e = *engine_;
  const bool hasTarget = options_.scene.has_value() || !options_.sceneFile.empty();
  const bool hasSceneZero = !e.ScenePath(0).empty();
  // A window opens its demonstration scene instead, where there is one.
  if (!hasTarget && !hasSceneZero && options_.headless) {
    throw DataError(options_.assetsDir.string() + ": the folder holds no scenes (its build list starts at scenes/0_*.json)");
  }
  // Tested before any loading, so a wrong index is reported at once and not after scene 0 has come
  // up.
  if (hasTarget && options_.sceneFile.empty() && e.ScenePath(*options_.scene).empty()) {
    throw DataError("scene " + std::to_string(*options_.scene) + " is not in the build list");
  }
  if (hasSceneZero && !(options_.scene && *options_.scene == 0)) {
    if (hasTarget) {
      // The redirect has to be in place before scene 0 loads below, as that scene may ask for its
      // first load straight away.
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
  // Handlers of extension options run last, when the first scene, if there is one, has been
  // loaded.
  for (const auto& [name, value] : options_.extra) RunnerExtensions::Options()[name].handler(e, value);
}

// Plays one frame and returns whether to go on. After it has returned false, further calls do
// nothing, so callers should stop and call Finish.
bool RunSession::Step(double realDt) {
  if (done_) return false;
  Engine& e = *engine_;
  // A termination signal quits as the game's own Quit does: this frame ends it, in order.
  if (signals_.Received()) e.Quit();
  // Ahead of the frame, so what a command changes is already there when the frame runs.
  RunDueCommands();
  e.Frame(realDt);
  // Scene 0 did not ask for a scene in its first frame: the requested one loads now.
  if (awaitingTarget_ && e.redirectPending() && !e.loadPending()) e.ApplyRedirectNow();
  // A scene that fails to load ends a headless run, whenever it happens: the run is there to
  // show what the data does, and bad data must not pass for a clean run. So does the scene asked
  // for on the command line in a window; any later failure there is shown to the player instead.
  if (auto error = e.TakeLoadError()) {
    if (options_.headless || awaitingTarget_) {
      std::cerr << "tideclimb: " << *error << "\n";
      status_ = 2;
      done_ = true;
      return false;
    }
    errorToShow_ = *error;
    RestartAfterFailedLoad();
  }
  // Stays after the error handling above: a target that failed to load must still find the flag
  // set, or a window would show the error instead of ending with status 2.
  if (awaitingTarget_ && !e.redirectPending() && !e.loadPending()) awaitingTarget_ = false;
  if (e.quitRequested()) done_ = true;
  // Tested after the frame, so --seconds 0 still plays one. A negative value means no limit, and
  // the small slack keeps rounding in the summed frame times from adding a frame.
  if (options_.seconds >= 0.0 && e.time().realtimeSinceStartup + 1e-9 >= options_.seconds) done_ = true;
  return !done_;
}

// The scene that asked for the load may already have closed its curtain on the way out: it
// starts again, so the player is back where they were. One that asked as it came up would only
// ask again, and is left as it is.
void RunSession::RestartAfterFailedLoad() {
  Engine& e = *engine_;
  // A scene younger than kRestartAfterSeconds counts as having asked while coming up, and
  // restarting it could fail the same way without end.
  if (e.time().time - e.time().levelLoadTime < kRestartAfterSeconds || e.sceneFile().empty()) return;
  try {
    e.LoadSceneFileNow(e.sceneFile());
  } catch (const DataError& error) {
    // Its own file has gone bad since: it keeps running as it is, and nothing is tried again.
    Log::Error(std::string("Scene load failed: ") + error.what());
  }
}

void RunSession::RunDueCommands() {
  const double now = engine_->time().realtimeSinceStartup;
  // Runs every command that is due, so several may run in one step after a long frame. The index
  // moves on before the command runs, so none runs twice. The slack lets a time of 0.05 match
  // three frames of 1/60 s whose sum falls a hair short.
  while (nextCommand_ < script_.size() && script_[nextCommand_].at <= now + 1e-9) {
    RunCommand(script_[nextCommand_++]);
  }
}

// An empty error text means success. A failed command is logged with its time and the session
// carries on, as the object it names may simply not exist at that moment.
void RunSession::RunCommand(const ScriptCommand& c) {
  Engine& e = *engine_;
  const json& body = c.body[c.name];
  std::string error;
  // Finds the object and, if one is named, the component. On false it has set the error text, and
  // the caller must leave both pointers alone. comp is null after success only when no component
  // was asked for.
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
      // Skipped when the argument could not be read, so the operation never runs with a half-made
      // one.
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

// Writes the state as one JSON line; without --dump it does nothing. Objects waiting to be
// destroyed are left out. Text that is not valid UTF-8 gets replacement characters, where the
// default handling would throw and end the run.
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
  // An empty object by default, so the key is there even if no section named "store" is registered
  // to replace it below.
  line["store"] = json::object();
  for (auto& [name, section] : RunnerExtensions::DumpSections()) line[name] = section(e);
  *dump_ << line.dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
  // Flushed after each line, so a reader on a pipe gets it at once and a crash later does not lose
  // it.
  dump_->flush();
}

// Call once, at the end: each call writes another "exit" line. This also happens after a failed
// load, so the log of that run is still dumped.
int RunSession::Finish() {
  WriteDump("exit");
  return status_;
}

int RunHeadless(RunSession& session) {
  // Each step gets the fixed frame time and nothing waits for the clock, so the run goes as fast
  // as the machine allows and its frame times do not depend on it.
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
  // Warnings are shown but pass: the data loads and plays.
  const auto warnings = std::count_if(issues.begin(), issues.end(), [](const DataIssue& i) { return i.warning; });
  // The unsigned size is made signed before the subtraction. Five issues with two warnings leave 3
  // problems and status 2; two issues that are both warnings leave 0 and status 0.
  const auto problems = static_cast<long>(issues.size()) - warnings;
  std::cout << "checked " << checked << " files under " << dir.string() << ": " << problems << " problem"
            << (problems == 1 ? "" : "s");
  if (warnings > 0) std::cout << ", " << warnings << " warning" << (warnings == 1 ? "" : "s");
  std::cout << "\n";
  // A folder with nothing to check is a mistaken path, not clean data.
  if (checked == 0) {
    std::cerr << "tideclimb: " << dir.string() << ": no scene, prefab or course to check\n";
    return 2;
  }
  return problems == 0 ? 0 : 2;
}

}  // namespace

// Returns the exit status: 0 for success, 2 for a wrong command line or bad data, 1 for an
// internal error or a missing window loop. Otherwise it is what the session or the window loop
// returns.
int RunFromCommandLine(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Looked for before parsing, so --help works anywhere on the line, even beside options that
  // would be refused. --version is treated alike, but gives way to --help.
  if (std::find(args.begin(), args.end(), "--help") != args.end()) {
    std::cout << Usage();
    return 0;
  }
  if (std::find(args.begin(), args.end(), "--version") != args.end()) {
    std::cout << "tideclimb " << kVersion << "\n";
    return 0;
  }
  RunnerOptions options;
  try {
    options = ParseCommandLine(args);
  } catch (const UsageError& e) {
    std::cerr << "tideclimb: " << e.what() << "\n" << Usage();
    return 2;
  }
  // The check needs no engine, so it ends here before a session is made.
  if (options.check) return RunCheck(options);
  try {
    // The constructor already reads the script, opens the dump and loads the first scene, so it
    // stands inside the try. Its UsageError, for a dump target for instance, prints the usage text
    // as a parsing error does.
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
  } catch (const std::exception& e) {
    // A fault of the game's own, not of its data: reported, never an abort.
    std::cerr << "tideclimb: stopped by an internal error: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace platform
