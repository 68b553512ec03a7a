/*
 * Plays an input script against the panoramic test scene and writes what happened to a stream.
 * RunPanoramicScript reads the script, makes sure there are views, loads the scene and sets up
 * input, then steps the engine frame by frame until the player ends or the frames run out. Script
 * points given as paths are turned into screen positions by ResolveThroughPanoramicCamera. Clicks
 * reach the stream through one listener shared by the ClickReporter objects, which is cleared
 * again before the run returns.
 */
#include "scenes/controllers/PanoramicTestRun.h"

#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputScript.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "platform/serial/Register.h"
#include "platform/ui/RectTransform.h"
#include "scenes/controllers/CameraController.h"
#include "services/input/InputManager.h"
#include "services/views/ViewManager.h"
#include "storydata/events/UpdateManager.h"

namespace Tovasi::Controllers {

PLATFORM_REGISTER_COMPONENT(ClickReporter)

namespace {
// The function object is created once and never deleted, so the reference stays valid for the
// whole process. The reset callback only empties it, which drops whatever the last listener
// captured.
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
    // The controller, its transform and its camera are each checked, so a run without a camera
    // still gets a readable line.
    if (!c || !c->CameraTransform() || !c->MainCamera()) return "camera none";
    Platform::Vector3 e = c->CameraTransform()->EulerAngles();
    char buf[128];
    std::snprintf(buf, sizeof buf, "camera pitch %.2f yaw %.2f roll %.2f fov %.2f", e.x, e.y, e.z,
                  c->MainCamera()->fieldOfView);
    return buf;
}

std::string PathOf(const Platform::Camera* cam) { return cam ? cam->Owner()->HierarchyPath() : "none"; }

// The screen's views: those of the start-up when it made them, else the content's own.
ViewManager* EnsureViews() {
    if (auto* vm = Platform::FindObjectOfType<ViewManager>(true)) return vm;
    auto prefab = Platform::Resources::Load<Platform::Prefab>("Views/Views");
    Platform::SceneObject* root = prefab ? prefab->Instantiate() : nullptr;
    ViewManager* vm = root ? root->GetComponent<ViewManager>() : nullptr;
    // Init runs only on views instantiated here; a manager that was already in place is returned
    // as it is.
    if (vm) vm->Init();
    return vm;
}
}  // namespace

// Named scene objects are placed through the panoramic camera; UI rects as the script player does.
bool ResolveThroughPanoramicCamera(const std::string& path, Platform::Vector2& screen) {
    Platform::SceneObject* obj = Platform::SceneObject::Find(path);
    CameraController* c = CameraController::I();
    Platform::Camera* cam = c ? c->MainCamera() : nullptr;
    // A path that finds no object goes to the default resolver too, which then decides the result.
    if (!obj || !cam || dynamic_cast<Platform::RectTransform*>(obj->GetTransform()))
        return Platform::InputScriptPlayer::DefaultResolve(path, screen);
    Platform::Vector3 p = cam->WorldToScreenPoint(obj->GetTransform()->Position());
    if (p.z <= 0) return false;  // behind the camera
    screen = {p.x, p.y};
    return true;
}

void ClickReporter::OnClick() {
    // Counted before the listener is called, so a listener that reads Clicks() sees this click
    // included.
    ++m_clicks;
    // Calling an empty std::function throws, so a click without a listener is only counted.
    if (Listener()) Listener()(this);
}

// There is one slot: a new listener replaces the former one, and nullptr clears it.
void ClickReporter::SetListener(std::function<void(ClickReporter*)> listener) { Listener() = std::move(listener); }

int RunPanoramicScript(const std::string& scriptPath, std::ostream& out, float fps, long maxFrames) {
    Platform::InputScript script;
    std::string error;
    // The script is read before any scene work, so an unreadable one returns 1 with no views or
    // scene loaded.
    if (!Platform::InputScript::Load(scriptPath, script, error)) {
        out << "script error: " << error << "\n";
        return 1;
    }
    UpdateManager::I();
    ViewManager* views = EnsureViews();
    if (!views) {
        out << "no views in the content\n";
        return 1;
    }
    if (!Platform::SceneManager::LoadScene("PanoramicTest")) {
        out << "cannot load scene PanoramicTest\n";
        return 1;
    }
    // The scene is shown as a panorama would be on entering it.
    views->PanoramicView().SetAlpha(1);
    auto* im = Inputs::InputManager::I();
    im->Init(true);
    im->SetInputFXMode(Inputs::InputFXMode::Ingame);
    CameraController* controller = CameraController::I();
    out << "panoramic camera: " << PathOf(controller ? controller->MainCamera() : nullptr)
        << ", click effects camera: " << PathOf(im->IngameClickFX().TransferCamera()) << "\n";
    // The lambda holds a reference to the caller's stream, so each return from here on has to
    // clear the listener first. Otherwise a later click would write to a stream that may be gone.
    ClickReporter::SetListener([&out](ClickReporter* r) { out << "click " << r->Owner()->HierarchyPath() << "\n"; });
    Platform::InputScriptPlayer player;
    player.SetResolver(&ResolveThroughPanoramicCamera);
    int line = 0;
    player.onCommand = [&out, &line](const Platform::ScriptCommand& c) {
        // Remembered outside the callback so that the message for a script cut short can name the
        // last command reported.
        line = c.line;
        out << "line " << c.line << " | " << Orientation() << "\n";
    };
    player.Play(std::move(script));
    // An fps of zero or less falls back to 60 frames per second; 30 gives steps of about 0.033
    // seconds.
    float dt = fps > 0 ? 1.0f / fps : 1.0f / 60.0f;
    // Time is simulated in fixed steps, so the limit counts frames, not real time: 1000000 frames
    // at 60 fps are about 4.6 simulated hours. With maxFrames 0 no frame is stepped, and a script
    // still playing is reported as cut short.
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
    // The 30 extra frames are half a second at 60 fps. The listener is still set during them, so a
    // late click is written before this end line.
    out << "end | " << Orientation() << "\n";
    ClickReporter::SetListener(nullptr);
    return 0;
}

}  // namespace Tovasi::Controllers
