#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/core/TypeName.h"

namespace Tovasi::App {

// Options of `tovasi play`.
struct PlayerOptions {
    std::string Content;  // content folder
    std::string Data;     // data folder (saves, painted pictures)
    double Seconds = 3.0;
    float Fps = 60.0f;
    std::string Script;           // input script
    std::string Capture;          // where the screen at the end of the run is captured
    int Width = 1920, Height = 1080;  // the screen, in pixels
    double CaptureEvery = 0;          // seconds between periodic captures (0: none)
    std::string CaptureDir;           // where periodic captures go
    std::string Env;              // build environment name
    std::string Scene = "_Main";  // the scene the game starts in; none for a bare platform
};

// The headless player: starts the platform on a content folder, runs its start-up steps in
// order, then steps frames at a fixed rate. A subsystem joins the start-up with one line in
// Player::Player (AddManager<T>() for a manager, AddStep for anything else).
class Player {
public:
    struct Step {
        std::string Name;
        // Returns false when start-up cannot go on; the step logs why.
        std::function<bool(Player&)> Run;
    };

    explicit Player(PlayerOptions options);

    void AddStep(std::string name, std::function<bool(Player&)> run);
    template <class T>
    void AddManager() {
        AddStep(Platform::TypeShortName<T>(), [](Player& p) {
            if (!T::I()) return false;
            p.m_managers.push_back(Platform::TypeShortName<T>());
            return true;
        });
    }
    // Loads "Scenes/NAME.scene.json" of the content folder.
    void AddScene(const std::string& name);

    // Runs the whole play; the report goes to `out`, failures to `err`. Returns the exit code.
    int Run(std::ostream& out, std::ostream& err);

    // A line for the play's report, printed after the start-up or at the end.
    void Report(const std::string& line);

    const PlayerOptions& Options() const { return m_options; }
    const std::vector<std::string>& Managers() const { return m_managers; }
    const std::vector<std::string>& Scenes() const { return m_scenes; }
    long FramesStepped() const { return m_frames; }

private:
    PlayerOptions m_options;
    std::vector<Step> m_steps;
    std::vector<std::string> m_managers;
    std::vector<std::string> m_scenes;
    std::vector<std::string> m_report;
    long m_frames = 0;
};

// The longest run and the highest rate a play accepts (a day at most, so the frame count fits).
inline constexpr double MAX_SECONDS = 86400;
inline constexpr double MAX_FPS = 1000;

// Game seconds the demo walkthrough (content/demo/Scripts/walkthrough.txt) needs to play out.
inline constexpr double WALKTHROUGH_SECONDS = 280;

// A run whose script is done while the game stands this long without a story step fails.
inline constexpr double STUCK_SECONDS = 60;

// The folder of the bundled demo content.
std::string DefaultContentFolder();
// The default data folder: "tovasi" under the user's data directory.
std::string DefaultDataFolder();

// The command line of the `tovasi` executable (argv[0] included). Returns the exit code.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace Tovasi::App
