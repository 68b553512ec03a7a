/*
 * Turns a command line into one headless play of the game and an exit code. RunCommandLine fills a
 * PlayerOptions, the Player constructor queues named start-up steps, and Run executes them in that
 * order before it steps frames at a fixed rate. During the frames a PlayWatch turns bus events,
 * device calls, tracking lines and menu page changes into output. Lines given to Report are
 * gathered and printed in two batches, after the start-up and at the end. Run writes the save back
 * before it quits the engine.
 */
#include "app/Player.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "online/OnlineReport.h"
#include "online/publisher/TrackingClient.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/Scene.h"
#include "platform/device/Application.h"
#include "platform/device/DeviceServices.h"
#include "platform/device/KeyValueStore.h"
#include "platform/input/InputScript.h"
#include "platform/render/Rasterizer.h"
#include "platform/resources/Resources.h"
#include "scenes/controllers/PanoramicTestRun.h"
#include "services/audio/AudioStartup.h"
#include "services/input/InputManager.h"
#include "services/views/ViewManager.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/events/UpdateManager.h"
#include "storydata/records/ActionEvent.h"
#include "storydata/save/DeviceCacher.h"
#include "storydata/save/FileBaseDeviceCache.h"
#include "storydata/save/SaveSession.h"
#include "storydata/settings/SettingManager.h"
#include "ui/menu/MenuHandler.h"
#include "ui/root/UIManager.h"

namespace Tovasi::App {

namespace fs = std::filesystem;

namespace {

// The defaults quoted here repeat the initial values in PlayerOptions (3 seconds, 60 fps), so
// change both together.
const char* const USAGE =
    "usage: tovasi play [--content DIR] [--data DIR] [--seconds S] [--fps N] [--script FILE]\n"
    "                   [--capture FILE] [--env NAME]\n"
    "       tovasi --help\n"
    "\n"
    "play    runs the game headless on a content folder, stepping frames at a fixed rate\n"
    "  --content DIR   content folder (default: the bundled demo content)\n"
    "  --data DIR      data folder for saves and painted pictures (default: tovasi under the\n"
    "                  user's data directory)\n"
    "  --seconds S     how long to play, in game seconds (default 3)\n"
    "  --fps N         frames per second (default 60)\n"
    "  --script FILE   input script to drive the play; it must end within the run's seconds\n"
    "  --capture FILE  file that receives the captured output (a regular file or a new path)\n"
    "  --env NAME      build environment: Release, Test, Develop, Demo or Strovi\n";

// Accepts the text only when the whole of it is one finite number: "1e3" gives 1000, while "60fps"
// stops before the end and fails, as do "" and "+5". from_chars also reads "inf" and "nan", which
// is why isfinite is needed. On "60fps" value has already been set to 60, so callers must not use
// it after false.
bool ParseNumber(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

// An empty list gives "none", so report lines such as "managers created: none" still read as a
// sentence.
std::string Join(const std::vector<std::string>& items) {
    if (items.empty()) return "none";
    std::string s;
    for (const auto& i : items) s += (s.empty() ? "" : ", ") + i;
    return s;
}

// What the player prints while the game runs: each page the title menu shows, each story event
// raised on the bus, each request made of the device (addresses, review, quit) and each event
// the publisher's analytics would send.
class PlayWatch : public Platform::Trackable {
public:
    explicit PlayWatch(std::ostream& out) : m_out(out) {
        m_listener = DomainListener<GameFlow::ActionEvent>::Lambda(
            [this](const GameFlow::ActionEvent& e) {
                m_out << "story: " << Platform::EnumToString(e.Type) << (e.Value.empty() ? "" : " " + e.Value) << "\n";
            },
            this);
        DomainEvents::Register(m_listener);
        m_chapterListener = DomainListener<GameFlow::ChapterChangeEvent>::Lambda(
            [this](const GameFlow::ChapterChangeEvent& e) {
                m_out << "chapter: " << Platform::EnumToString(e.NextChapter) << " | " << SaveOnDisk() << "\n";
            },
            this);
        DomainEvents::Register(m_chapterListener);
        // Recorder() may be null, in which case device calls are not printed. The destructor makes
        // the same test before it clears the listener.
        if (auto* recorder = Platform::DeviceServices::Recorder())
            recorder->Listener = [this](const Platform::DeviceCall& call) {
                m_out << "device: " << call.Kind << (call.Detail.empty() ? "" : " " + call.Detail) << "\n";
            };
        // The demo names no upload address: what the publisher's analytics would send is shown.
        Online::TrackingClient::Outbox() = [this](const std::string& line) { m_out << "tracking: " << line << "\n"; };
    }
    // The listeners and the two hooks hold this object's address, so each is taken down here; one
    // left behind would write through a dead object on the next event.
    ~PlayWatch() {
        DomainEvents::Unregister(m_listener);
        DomainEvents::Unregister(m_chapterListener);
        if (auto* recorder = Platform::DeviceServices::Recorder()) recorder->Listener = nullptr;
        Online::TrackingClient::Outbox() = nullptr;
    }
    // A copy's destructor would clear the recorder and outbox hooks while the first object still
    // relied on them.
    PlayWatch(const PlayWatch&) = delete;
    PlayWatch& operator=(const PlayWatch&) = delete;

    // Once a frame: the menu's page, when it is shown and has changed.
    void Poll() {
        // HasCreated() is asked before I(), and each later link is tested for null, so polling
        // works before the UI exists and on a platform without a scene.
        auto* ui = UI::UIManager::HasCreated() ? UI::UIManager::I() : nullptr;
        UI::OutgameUI* outgame = ui ? ui->Outgame.Get() : nullptr;
        Platform::SceneObject* object = outgame ? outgame->Menu() : nullptr;
        auto* menu = object && object->ActiveInHierarchy() ? object->GetComponent<UI::MenuHandler>() : nullptr;
        // -1 stands for no visible menu. Because hiding the menu also changes m_page, a menu that
        // closes on Option and reopens on Option is printed again.
        const int page = menu ? static_cast<int>(menu->State()) : -1;
        if (page == m_page) return;
        m_page = page;
        if (menu) m_out << "menu: " << PageName(menu->State()) << "\n";
    }

    // The progress as the save file on disk holds it now (read afresh, not from memory).
    static std::string SaveOnDisk() {
        using namespace GameFlow;
        const std::string path =
            (fs::path(Platform::Application::PersistentDataPath()) / Platform::KeyValueStore::FILE_NAME).string();
        // With an error code, a path that cannot be examined counts as no file instead of throwing
        // out of an event handler.
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) return "save on disk: none";
        Platform::KeyValueStore store(path, FileBaseDeviceCache::Codeword());
        auto flow = FileBaseDeviceCache::Decode<FlowData>(store.GetString(DeviceCacher::FLOW_DATA, ""));
        auto device = FileBaseDeviceCache::Decode<DeviceData>(store.GetString(DeviceCacher::DEVICE_DATA, ""));
        std::string line = "save on disk: ";
        // The two records are decoded separately, so one can be absent while the other is shown.
        // Chapter value 2, step 5 and three pass groups give "Ingame chapter 2 step 5 (3 passed)".
        line += flow ? "Ingame chapter " + std::to_string(static_cast<int>(flow->Chapter)) + " step " +
                           std::to_string(flow->Step) + " (" + std::to_string(flow->PassGroups.size()) + " passed)"
                     : "Ingame none";
        line += ", passed chapter ";
        line += device ? Platform::EnumToString(device->PassChapter) : "none";
        return line;
    }

private:
    static const char* PageName(UI::MenuHandler::MenuState state) {
        using S = UI::MenuHandler::MenuState;
        switch (state) {
            case S::PressToStart:
                return "PressToStart";
            case S::Option:
                return "Option";
            case S::Chapter:
                return "Chapter";
            case S::Setting:
                return "Setting";
            case S::Language:
                return "Language";
            case S::About:
                return "About";
            // A state without a case here still prints a line, as "Unknown".
            default:
                return "Unknown";
        }
    }

    std::ostream& m_out;
    DomainListener<GameFlow::ActionEvent> m_listener;
    DomainListener<GameFlow::ChapterChangeEvent> m_chapterListener;
    int m_page = -1;
};

}  // namespace

// With TOVASI_SOURCE_DIR defined at build time the demo is found from any working directory;
// otherwise the path is relative to the current one.
std::string DefaultContentFolder() {
#ifdef TOVASI_SOURCE_DIR
    return std::string(TOVASI_SOURCE_DIR) + "/content/demo";
#else
    return "content/demo";
#endif
}

// A variable that is set but empty counts as unset. With no XDG_DATA_HOME and HOME=/home/u the
// result is /home/u/.local/share/tovasi; with neither, the folder is relative to the working
// directory.
std::string DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/tovasi";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/tovasi";
    return "tovasi-data";
}

// Only fills in empty folders and queues steps; no step runs until Run. The order matters: Input
// reads the motion choice from the device record, so it has to come after Save.
Player::Player(PlayerOptions options) : m_options(std::move(options)) {
    if (m_options.Content.empty()) m_options.Content = DefaultContentFolder();
    if (m_options.Data.empty()) m_options.Data = DefaultDataFolder();
    // Start-up, in order; each subsystem adds its line here.
    AddManager<UpdateManager>();
    AddStep("Settings", [](Player& p) {
        std::vector<std::string> failed = SettingManager::I()->LoadAll();
        // Settings that fail to load are named in the report but do not stop the start-up.
        p.Report("settings unreadable: " + Join(failed));
        // The build environment the run pretends to be (the version gate and the release
        // forcing of the debug switches follow it).
        if (!p.Options().Env.empty()) {
            BuildSetting* build = SettingManager::I()->Debugger()->GetBuildSetting();
            if (!Platform::EnumParse(p.Options().Env, build->Environment)) {
                p.Report("build: unknown environment '" + p.Options().Env + "', keeping " +
                         Platform::EnumToString(build->Environment));
            }
        }
        return true;
    });
    AddStep("Save", [](Player& p) {
        auto position = GameFlow::SaveSession::Restore(p.Options().Data);
        p.Report(std::string("save: ") + (position.FileWasNew ? "new game" : "restored") + " from " +
                 position.SaveFile);
        if (!position.MovedAside.empty()) p.Report("save: unreadable file moved to " + position.MovedAside);
        p.Report("story position: " + position.Describe());
        return true;
    });
    // The main scene: the driver starts the game from there (common UI, version gate, logo, menu).
    if (!m_options.Scene.empty()) {
        // The game starts in it, as a launched game does: loaded alone and active, so scenes
        // opened later know the main scene is there.
        const std::string scene = m_options.Scene;
        // The step runs after this constructor has returned, so the lambda owns a copy of the
        // name. A null scene stops the start-up, and m_scenes receives the name only after a
        // successful load.
        AddStep("Scene " + scene, [scene](Player& p) {
            Platform::Scene* loaded = Platform::SceneManager::LoadScene(scene, Platform::LoadSceneMode::Single);
            if (!loaded) return false;
            Platform::SceneManager::SetActiveScene(loaded);
            p.m_scenes.push_back(scene);
            return true;
        });
    }
    AddStep("Views", [](Player& p) {
        // The screen's stack of views, and the demo's UI panel shown on it.
        auto views = Platform::Resources::Load<Platform::Prefab>("Views/Views");
        Platform::SceneObject* root = views ? views->Instantiate() : nullptr;
        ViewManager* manager = root ? root->GetComponent<ViewManager>() : nullptr;
        // Content without a view stack is allowed: the step reports it and still returns true, so
        // the play goes on.
        if (!manager) {
            p.Report("views: none in the content");
            return true;
        }
        manager->Init();
        if (auto panel = Platform::Resources::Load<Platform::Prefab>("Views/ViewPanel")) panel->Instantiate();
        p.Report("views: " + root->Name());
        return true;
    });
    AddStep("Input", [](Player& p) {
        // The motion choice is kept in the device record of the save.
        Inputs::InputManager::SetMotionSaver(&GameFlow::DeviceCacher::SaveMotion);
        p.Report(std::string("input: motion control ") + (GameFlow::DeviceCacher::IsMotion() ? "on" : "off"));
        return true;
    });
    AddStep("Audio", [](Player&) {
        Audio::PlayTitleAudio();
        return true;
    });
}

void Player::Report(const std::string& line) { m_report.push_back(line); }

// Steps run in the order they were added, so one added after construction runs after Audio. Don't
// call this from inside a running step: Run is iterating over m_steps, and growing the vector may
// invalidate that loop.
void Player::AddStep(std::string name, std::function<bool(Player&)> run) {
    m_steps.push_back({std::move(name), std::move(run)});
}

void Player::AddScene(const std::string& name) {
    AddStep("Scene " + name, [name](Player& p) {
        if (!Platform::SceneManager::LoadScene(name, Platform::LoadSceneMode::Additive)) return false;
        p.m_scenes.push_back(name);
        return true;
    });
}

// Exit code 2 marks options that cannot be used, 1 a play that could not start or did not fully
// succeed, and 0 success.
int Player::Run(std::ostream& out, std::ostream& err) {
    std::error_code ec;
    if (!fs::is_directory(m_options.Content, ec)) {
        err << "tovasi: content folder not found: " << m_options.Content << "\n";
        return 1;
    }
    // Written as negated comparisons so that NaN is refused as well. Zero seconds is valid: no
    // frame is stepped, but the capture and the save still happen.
    if (!(m_options.Fps > 0) || !(m_options.Seconds >= 0)) {
        err << "tovasi: --fps must be above 0 and --seconds not below 0\n";
        return 2;
    }

    // The script and the capture path are checked before anything starts: a script must be a
    // readable regular file, and a capture never goes over a device, a FIFO or a folder.
    if (!m_options.Script.empty()) {
        // This copy is loaded only as a check and then dropped; the one that is played is loaded
        // again after the start-up.
        Platform::InputScript script;
        std::string error;
        if (!Platform::InputScript::Load(m_options.Script, script, error)) {
            out << "script error: " << error << "\n";
            err << "tovasi: cannot use the script " << m_options.Script << "\n";
            return 1;
        }
    }
    if (!m_options.Capture.empty()) {
        // symlink_status looks at the path itself and status at what it points to. A new path
        // passes because nothing exists there, and a link to a regular file passes too. A dangling
        // link is refused: the link exists but its target is not a regular file.
        fs::file_status link = fs::symlink_status(m_options.Capture, ec);
        fs::file_status target = fs::status(m_options.Capture, ec);
        if (fs::exists(link) && !fs::is_regular_file(target)) {
            err << "tovasi: --capture must name a regular file or a new path: " << m_options.Capture << "\n";
            return 2;
        }
    }

    Platform::Reset();
    // The folders are made absolute, so a later change of working directory does not move them.
    // Started in /work, "content/./demo" becomes "/work/content/demo".
    Platform::Resources::SetContentRoot(fs::absolute(m_options.Content, ec).lexically_normal().string());
    fs::create_directories(m_options.Data, ec);
    Platform::Application::SetPersistentDataPath(fs::absolute(m_options.Data, ec).lexically_normal().string());
    out << "content: " << Platform::Resources::ContentRoot() << "\n";
    out << "data: " << Platform::Application::PersistentDataPath() << "\n";

    // The steps append to these lists, so without clearing them a second Run would name its
    // managers and scenes twice.
    m_managers.clear();
    m_scenes.clear();
    m_frames = 0;
    for (auto& step : m_steps) {
        bool ok = false;
        try {
            // An exception leaves ok false, so it ends the start-up just as a returned false does,
            // with its message printed first. This path returns before WriteBack.
            ok = step.Run(*this);
        } catch (const std::exception& e) {
            err << "tovasi: start-up step '" << step.Name << "' failed: " << e.what() << "\n";
        }
        if (!ok) {
            err << "tovasi: start-up stopped at '" << step.Name << "'\n";
            Platform::Engine::Quit();
            return 1;
        }
    }
    out << "managers created: " << Join(m_managers) << "\n";
    out << "scenes loaded: " << Join(m_scenes) << "\n";
    for (const auto& line : m_report) out << line << "\n";
    // Cleared so that the loop near the end prints only what was reported during the frames.
    m_report.clear();

    // The run is a whole number of frames, rounded to the nearest: 3 s at 60 fps gives 180 steps
    // of 1/60 s, and 0.5 s at 3 fps gives 1.5, rounded up to 2.
    const long frames = std::lround(m_options.Seconds * m_options.Fps);
    const float dt = 1.0f / m_options.Fps;
    // Created after the steps, so what they raise is not printed, and alive until Run returns, so
    // events during the write-back and Quit still are.
    PlayWatch watch(out);
    Platform::InputScriptPlayer script;
    int scriptLine = 0;
    if (!m_options.Script.empty()) {
        Platform::InputScript commands;
        std::string error;
        Platform::InputScript::Load(m_options.Script, commands, error);
        script.SetResolver(&Controllers::ResolveThroughPanoramicCamera);
        // Remembers the line of the latest command for the cut-short message; 0 means none was
        // reported. It is set before Play so the first command is not missed.
        script.onCommand = [&scriptLine](const Platform::ScriptCommand& c) { scriptLine = c.line; };
        script.Play(std::move(commands));
    }
    for (long i = 0; i < frames && !Platform::Engine::IsQuitting(); ++i) {
        Platform::Engine::Step(dt);
        ++m_frames;
        watch.Poll();
        // Tested after the count and the poll, so the frame in which the game asks to quit is
        // counted and its menu change printed.
        if (Platform::Application::QuitRequested()) break;
    }
    out << "frames stepped: " << m_frames << " (" << m_options.Seconds << " s at " << m_options.Fps << " fps)\n";
    out << Audio::DescribeChannels();

    int code = 0;
    if (!m_options.Script.empty()) {
        out << "script: " << m_options.Script << "\n";
        // A game that asked to quit may leave its script unfinished without that being an error.
        if (script.IsPlaying() && !Platform::Application::QuitRequested()) {
            // A script longer than the run is reported, never taken for a finished one.
            script.Stop();
            out << "script cut short at line " << scriptLine << ": the run ended after " << m_frames << " frames\n";
            code = 1;
        }
    }
    if (!m_options.Capture.empty()) {
        // Taken before Engine::Quit, while the last frame's scene is still up. A failed capture
        // sets the code but does not skip the save.
        if (Platform::CaptureScreenToPng(m_options.Capture)) {
            out << "capture: " << m_options.Capture << "\n";
        } else {
            err << "tovasi: cannot write the capture " << m_options.Capture << "\n";
            code = 1;
        }
    }
    if (GameFlow::SaveSession::WriteBack()) {
        out << "save written\n";
    } else {
        err << "tovasi: the save file could not be written\n";
        code = 1;
    }
    for (const auto& line : m_report) out << line << "\n";
    // What the stand-ins for the analytics service and the achievement back end received.
    for (const auto& line : Online::OnlineReportLines()) out << line << "\n";
    Platform::Engine::Quit();
    return code;
}

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // args[0] is the program name. A missing command is an error, with the usage on err and code
    // 2; asking for help prints it on out and returns 0.
    if (args.size() < 2 || args[1] == "--help" || args[1] == "-h" || args[1] == "help") {
        (args.size() < 2 ? err : out) << USAGE;
        return args.size() < 2 ? 2 : 0;
    }
    if (args[1] != "play") {
        err << "tovasi: unknown command '" << args[1] << "'\n" << USAGE;
        return 2;
    }

    PlayerOptions options;
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& opt = args[i];
        if (opt == "--help" || opt == "-h") {
            out << USAGE;
            return 0;
        }
        std::string* text = nullptr;
        double* number = nullptr;
        // ParseNumber writes doubles but Fps is a float, so the value goes through this local. It
        // starts from the current rate, so an iteration for another option stores the same rate
        // back.
        double fps = options.Fps;
        if (opt == "--content")
            text = &options.Content;
        else if (opt == "--data")
            text = &options.Data;
        else if (opt == "--script")
            text = &options.Script;
        else if (opt == "--capture")
            text = &options.Capture;
        else if (opt == "--env")
            text = &options.Env;
        else if (opt == "--seconds")
            number = &options.Seconds;
        else if (opt == "--fps")
            number = &fps;
        else {
            err << "tovasi: unknown option '" << opt << "'\n" << USAGE;
            return 2;
        }
        if (i + 1 >= args.size()) {
            err << "tovasi: option " << opt << " needs a value\n";
            return 2;
        }
        // The next argument is taken as the value whatever it looks like, and a repeated option
        // keeps its last value. An empty --content or --data falls back to the default folder in
        // the Player constructor.
        const std::string& value = args[++i];
        if (text) {
            *text = value;
        } else if (!ParseNumber(value, *number)) {
            err << "tovasi: option " << opt << " needs a number, got '" << value << "'\n";
            return 2;
        }
        options.Fps = static_cast<float>(fps);
    }
    Player player(std::move(options));
    return player.Run(out, err);
}

}  // namespace Tovasi::App
