#include "scenes/controllers/PanoramicTestRun.h"

#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputScript.h"
#include "platform/render/Camera.h"
#include "platform/serial/Register.h"
#include "scenes/controllers/CameraController.h"
#include "services/events/UpdateManager.h"
#include "services/input/InputManager.h"

namespace Tovasi::Controllers {

PLATFORM_REGISTER_COMPONENT(ClickReporter)

namespace {
std::function<void(ClickReporter*)>& Listener() {
    static std::function<void(ClickReporter*)>* l = [] {
        auto* fn = new std::function<void(ClickReporter*)>();
        Platform::RegisterReset([fn] { *fn = nullptr; });
        return fn;
    }();
    return *l;
}

std::string Orientation() {
    CameraController* c = CameraController::I();
    if (!c || !c->CameraTransform() || !c->MainCamera()) return "camera none";
    Platform::Vector3 e = c->CameraTransform()->EulerAngles();
    char buf[128];
    std::snprintf(buf, sizeof buf, "camera pitch %.2f yaw %.2f roll %.2f fov %.2f", e.x, e.y, e.z,
                  c->MainCamera()->fieldOfView);
    return buf;
}
}  // namespace

void ClickReporter::OnClick() {
    ++m_clicks;
    if (Listener()) Listener()(this);
}

void ClickReporter::SetListener(std::function<void(ClickReporter*)> listener) { Listener() = std::move(listener); }

int RunPanoramicScript(const std::string& scriptPath, std::ostream& out, float fps, long maxFrames) {
    Platform::InputScript script;
    std::string error;
    if (!Platform::InputScript::Load(scriptPath, script, error)) {
        out << "script error: " << error << "\n";
        return 1;
    }
    UpdateManager::I();
    if (!Platform::SceneManager::LoadScene("PanoramicTest")) {
        out << "cannot load scene PanoramicTest\n";
        return 1;
    }
    auto* im = Inputs::InputManager::I();
    im->Init(true);
    im->SetInputFXMode(Inputs::InputFXMode::Ingame);
    CameraController::I();
    ClickReporter::SetListener([&out](ClickReporter* r) { out << "click " << r->Owner()->HierarchyPath() << "\n"; });
    Platform::InputScriptPlayer player;
    int line = 0;
    player.onCommand = [&out, &line](const Platform::ScriptCommand& c) {
        line = c.line;
        out << "line " << c.line << " | " << Orientation() << "\n";
    };
    player.Play(std::move(script));
    float dt = fps > 0 ? 1.0f / fps : 1.0f / 60.0f;
    for (long frame = 0; frame < maxFrames && player.IsPlaying(); ++frame) Platform::Engine::Step(dt);
    if (player.IsPlaying()) {
        // A script longer than the run is reported, never taken for a finished one.
        player.Stop();
        out << "script cut short at line " << line << ": the run ended after " << maxFrames << " frames\n";
        ClickReporter::SetListener(nullptr);
        return 1;
    }
    // Let the last gesture settle.
    Platform::Engine::StepFrames(30, dt);
    out << "end | " << Orientation() << "\n";
    ClickReporter::SetListener(nullptr);
    return 0;
}

}  // namespace Tovasi::Controllers
