#include "app/ScreenCheck.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/Find.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "scenes/controllers/CameraController.h"
#include "scenes/controllers/PanoramicTestRun.h"
#include "services/views/ViewManager.h"

namespace Tovasi::App {

namespace {

using Platform::SceneObject;

// Below this alpha nothing of an object can be seen.
constexpr float SEEN_ALPHA = 0.02f;

std::string At(Platform::Vector2 p) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "(%.0f, %.0f)", p.x, p.y);
    return buf;
}

bool Related(const SceneObject* a, const SceneObject* b) {
    const Platform::Transform* ta = a->GetTransform();
    const Platform::Transform* tb = b->GetTransform();
    return ta == tb || ta->IsChildOf(tb) || tb->IsChildOf(ta);
}

// A marker is a bare place (a stroke's point over a painting): nothing of its own takes a hit.
bool IsMarker(const SceneObject* obj) {
    return !obj->GetComponent<Platform::Graphic>() && !obj->GetComponent<Platform::Collider>() &&
           !obj->GetComponent<Platform::Collider2D>();
}

// Whether two objects belong to one placed template: they meet below the top of the hierarchy
// (a puzzle under the puzzle manager, a page under a mode root), not only at a scene root.
bool SameTemplate(const SceneObject* a, const SceneObject* b) {
    for (const Platform::Transform* t = a->GetTransform(); t && t->Parent(); t = t->Parent())
        if (b->GetTransform() == t || b->GetTransform()->IsChildOf(t)) return true;
    return false;
}

// The camera that draws the object: its root canvas's camera for UI, else the panoramic one.
Platform::Camera* DrawingCamera(const SceneObject* obj) {
    if (dynamic_cast<const Platform::RectTransform*>(obj->GetTransform())) {
        for (const SceneObject* o = obj; o; o = o->Parent())
            if (auto* c = o->GetComponent<Platform::Canvas>()) {
                Platform::Canvas* root = c->RootCanvas();
                return root->IsScreenOverlay() ? nullptr : root->WorldCamera();
            }
        return nullptr;
    }
    Controllers::CameraController* controller = Controllers::CameraController::I();
    return controller ? controller->MainCamera() : Platform::Camera::Main();
}

// Why the object cannot be seen now, or empty when it can.
std::string Unseen(const std::string& name, const SceneObject* obj) {
    if (!obj->ActiveInHierarchy()) return "'" + name + "' is hidden";
    if (dynamic_cast<const Platform::RectTransform*>(obj->GetTransform())) {
        // What shows of it: its most visible graphic (a clear button with a readable label shows).
        float alpha = -1;
        for (Platform::Graphic* g : obj->GetComponentsInChildren<Platform::Graphic>())
            if (g->IsActiveAndEnabled()) alpha = std::max(alpha, g->EffectiveAlpha());
        if (alpha < 0) alpha = Platform::CanvasGroup::EffectiveAlpha(obj);
        if (alpha < SEEN_ALPHA) return "'" + name + "' is transparent";
    }
    // Drawn into a view of the screen: that view must show.
    if (Platform::Camera* camera = DrawingCamera(obj))
        if (ViewManager* views = Platform::FindObjectOfType<ViewManager>(true); views && !views->IsCameraShown(camera))
            return "'" + name + "' is not shown yet (its view is transparent)";
    return {};
}

}  // namespace

bool PlaceScriptTarget(const std::string& name, Platform::Vector2& screen) {
    return Controllers::ResolveThroughPanoramicCamera(name, screen);
}

bool CheckScriptGesture(const Platform::ScriptCommand& command, const std::vector<Platform::Vector2>& points,
                        std::string& why) {
    for (size_t i = 0; i < command.points.size() && i < points.size(); ++i) {
        const Platform::ScriptPoint& p = command.points[i];
        if (!p.IsNamed()) continue;
        SceneObject* obj = SceneObject::Find(p.objectPath);
        if (!obj) {
            why = "'" + p.objectPath + "' is not in the game";
            return false;
        }
        if (std::string unseen = Unseen(p.objectPath, obj); !unseen.empty()) {
            why = unseen;
            return false;
        }
    }
    // The finger goes down on the first point: the game's hit test must meet that object there.
    if (command.points.empty() || points.empty() || !command.points[0].IsNamed()) return true;
    const std::string& name = command.points[0].objectPath;
    SceneObject* target = SceneObject::Find(name);
    std::vector<Platform::RaycastResult> hits;
    Platform::EventSystem::RaycastAt(points[0], hits);
    for (const auto& hit : hits) {
        SceneObject* top = hit.gameObject.Get();
        if (!top) continue;
        // A finger on a marker meets what is drawn there; it must be of the marker's own template.
        if (Related(top, target) || (IsMarker(target) && SameTemplate(target, top))) return true;
        why = "'" + name + "' at " + At(points[0]) + " is covered by " + top->HierarchyPath();
        return false;
    }
    why = "a finger on '" + name + "' at " + At(points[0]) + " reaches nothing";
    return false;
}

}  // namespace Tovasi::App
