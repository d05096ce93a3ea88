#pragma once
// The command line of the game and the loop around the engine: headless runs advance frames at
// a fixed frame time, run a timed script and write dumps; windowed runs hand the same session to
// the window loop of the render module.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/runner/QuitSignals.h"

namespace platform {

struct RunnerOptions {
  bool headless = false;
  std::optional<int> scene;
  std::filesystem::path sceneFile;
  std::filesystem::path assetsDir = DefaultAssetsDir();
  std::filesystem::path dataDir;
  std::filesystem::path configDir;
  double seconds = -1.0;  // < 0: until the game quits
  double frameDt = 1.0 / 60.0;  // kMinFrameDt .. kMaxFrameDt
  // Given on the command line: a window then advances by frameDt too, not by the clock, so a
  // screenshot shows the same moment however fast the machine draws.
  bool frameDtGiven = false;
  int fps = 60;  // the window's frame cap where vsync does not pace it; 0: uncapped
  bool fpsGiven = false;  // --fps was given: it wins over the player's settings for the run
  std::filesystem::path script;
  std::filesystem::path dump;
  std::optional<std::uint64_t> seed;
  std::filesystem::path screenshot;
  // --window WxH: the window's size (0: the default); headless, the screen used for layout and taps.
  int windowWidth = 0;
  int windowHeight = 0;
  bool fullscreen = false;
  bool check = false;
  std::filesystem::path checkDir;
  // Options that game modules handle (for example --level), by name without the dashes.
  std::map<std::string, std::string> extra;
};

// The frame time a headless run may advance by: no shorter than a millisecond (a run of a few
// seconds stays a few thousand frames), no longer than the longest frame the engine takes.
inline constexpr double kMinFrameDt = 1.0 / 1000.0;
inline constexpr double kMaxFrameDt = 1.0 / 3.0;

// Thrown for a command line that cannot be run; the message is shown above the usage.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

RunnerOptions ParseCommandLine(const std::vector<std::string>& args);
std::string Usage();
// The player's save folder: $XDG_DATA_HOME/tideclimb, else ~/.local/share/tideclimb.
std::filesystem::path DefaultDataDir();
// The player's settings folder: $XDG_CONFIG_HOME/tideclimb, else ~/.config/tideclimb.
std::filesystem::path DefaultConfigDir();

struct ScriptCommand {
  double at = 0.0;
  std::string name;
  nlohmann::json body;  // the whole command object
};

// The whole script is read and checked before the run starts: throws DataError for the first bad
// command, by its index and field. The commands come out in the order of their times.
std::vector<ScriptCommand> LoadScript(const std::filesystem::path& file);
// The same for a script already read; `file` names it in the messages.
std::vector<ScriptCommand> ParseScript(nlohmann::json doc, const std::string& file);

// A run in progress: the engine, the script still to come and the dump file.
class RunSession {
 public:
  // Throws UsageError or DataError when the run cannot start.
  explicit RunSession(RunnerOptions options);
  ~RunSession();

  Engine& engine() { return *engine_; }
  const RunnerOptions& options() const { return options_; }
  // Runs the script commands that are due, then one frame. False once the run is over.
  bool Step(double realDt);
  // Writes the last dump. Returns the exit status.
  int Finish();
  bool done() const { return done_; }
  // The game is to quit: it asked to, or a termination signal came. The next Step runs the
  // quitting frame (the window's loop steps even while minimised for it).
  bool quitPending() const { return engine_->quitRequested() || signals_.Received(); }
  int status() const { return status_; }
  // A load that failed in a window, for the window to show; once.
  std::optional<std::string> TakeErrorToShow() { return std::exchange(errorToShow_, std::nullopt); }

 private:
  void Start();
  void RunDueCommands();
  void RunCommand(const ScriptCommand& c);
  void WriteDump(const std::string& label);
  void RestartAfterFailedLoad();

  // How long a scene must have run before a load it asks for that fails brings it back.
  static constexpr double kRestartAfterSeconds = 1.0;

  RunnerOptions options_;
  QuitSignals signals_;
  std::unique_ptr<Engine> engine_;
  std::vector<ScriptCommand> script_;
  std::size_t nextCommand_ = 0;
  std::unique_ptr<std::ofstream> dump_;
  bool awaitingTarget_ = false;
  bool done_ = false;
  int status_ = 0;
  std::optional<std::string> errorToShow_;
};

// What other modules add to the runner without the runner knowing them.
class RunnerExtensions {
 public:
  using OptionHandler = std::function<void(Engine&, const std::string& value)>;
  using CommandHandler = std::function<std::string(Engine&, const nlohmann::json& command)>;
  // Checks a command's body as the script is read, before the run: "" or what is wrong with it.
  using CommandCheck = std::function<std::string(const nlohmann::json& command)>;
  using DumpSection = std::function<nlohmann::json(Engine&)>;
  using WindowLoop = std::function<int(RunSession&)>;

  // An option with one value ("--level 3"), applied once scene 0 exists, before the first frame.
  static void AddOption(const std::string& name, const std::string& help, OptionHandler handler);
  // A script command: `check` refuses a malformed body before the run starts; the handler runs
  // it and returns "" or what went wrong in the running game (a missing object, say).
  static void AddScriptCommand(const std::string& name, CommandCheck check, CommandHandler handler);
  // A section of every dump line ("store").
  static void AddDumpSection(const std::string& name, DumpSection section);
  // Sets up the engine of a new session (systems that need a config, for example).
  static void AddSessionSetup(std::function<void(Engine&, const RunnerOptions&)> setup);
  static void SetWindowLoop(WindowLoop loop);

  struct Option {
    std::string help;
    OptionHandler handler;
  };
  static std::map<std::string, Option>& Options();
  static std::map<std::string, CommandHandler>& Commands();
  static std::map<std::string, CommandCheck>& CommandChecks();
  static std::vector<std::pair<std::string, DumpSection>>& DumpSections();
  static std::vector<std::function<void(Engine&, const RunnerOptions&)>>& SessionSetups();
  static WindowLoop& Window();
};

// Parses the command line and runs; returns the process exit status (2 for bad data or usage).
int RunFromCommandLine(int argc, char** argv);
int RunHeadless(RunSession& session);

}  // namespace platform
