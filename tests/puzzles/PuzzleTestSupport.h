/*
 * Builds the small world the puzzle tests run in and the helpers that drive it. SetUp resets the
 * platform, builds the views, creates the manager with its mask and second canvas, and then
 * connects the recorder and the UI hooks to members of the fixture. Tests steer the manager's view
 * of the story by editing `current`, and read the effects from `recorder`, `blockMask` and the
 * stored clicks. Time moves only when a test steps it, through Frames, Seconds, Live or Enter.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "puzzles/core/PuzzleBase.h"
#include "puzzles/core/PuzzleHooks.h"
#include "puzzles/core/PuzzleManager.h"
#include "services/views/ViewManager.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/records/ActionEvent.h"

namespace PuzzleTest {

using Tovasi::GameFlow::ActionEvent;
using Tovasi::GameFlow::ActionType;

// Keeps a copy of each action event in order of arrival, so tests can check both the sequence and
// the totals; the counters rescan the list on every call.
struct Recorder : Platform::Trackable {
    std::vector<ActionEvent> events;
    void On(const ActionEvent& e) { events.push_back(e); }
    int Count(ActionType type) const {
        int n = 0;
        for (const auto& e : events) n += e.Type == type;
        return n;
    }
    // How often the lower inner-monologue line was raised.
    int Lines(const std::string& key) const {
        int n = 0;
        for (const auto& e : events) n += e.Type == ActionType::OS_Lower && e.Value == key;
        return n;
    }
};

// The puzzle layer over the fixture table: views bound in code, the manager with its mask and
// second canvas, recorded action events and the UI hooks answered by the test.
class PuzzleFixture : public ::testing::Test {
public:
    void SetUp() override {
        // Comes first, so the content root, resolution and objects set below belong to the fresh
        // platform.
        Platform::Reset();
        Platform::Resources::SetContentRoot(ContentRoot());
        Platform::Screen::SetResolution(40, 30);
        BuildViews();
        Platform::SceneObject* maskObj = Platform::SceneObject::Create("PuzzleMask");
        mask = maskObj->AddComponent<Platform::Image>();
        Platform::SceneObject* subObj = Platform::SceneObject::Create("PuzzleSub");
        Platform::RectTransform::Ensure(subObj);
        subCanvas = subObj->AddComponent<Platform::Canvas>();
        Platform::SceneObject* root = Platform::SceneObject::Create("Puzzles");
        manager = root->AddComponent<Tovasi::Puzzles::PuzzleManager>();
        manager->SetLayout(nullptr, nullptr, mask, subCanvas);
        // The listener holds the address of a fixture member, so the recorder must outlive the
        // registration. GoogleTest builds a new fixture per test, which is why the list starts
        // empty.
        Tovasi::DomainEvents::Register<ActionEvent>(Tovasi::DomainListener<ActionEvent>(&recorder, &Recorder::On));
        using Hooks = Tovasi::Puzzles::PuzzleHooks;
        // Looks in `current` when asked, not when bound, so a test may change the set at any time
        // after SetUp. While it is empty, no puzzle is a current step.
        Hooks::IsCurrentPuzzle = [this](const std::string& key) { return current.count(key) > 0; };
        // The click is stored, not run: a test plays the player's tap by calling `maskClick`,
        // which is empty again once the mask is hidden.
        Hooks::ShowBlockMask = [this](std::function<void()> onClick) {
            blockMask = true;
            maskClick = std::move(onClick);
        };
        Hooks::HiddenBlockMask = [this] {
            blockMask = false;
            maskClick = nullptr;
        };
        Hooks::ShowBackButton = [this](std::function<void()> onClick) { backButton = std::move(onClick); };
        Hooks::HideBackButton = [this] { backButton = nullptr; };
    }
    void TearDown() override { Platform::Reset(); }
    // Virtual so a derived fixture can point to other content. SetUp runs after construction, so
    // the override is already in force there.
    virtual std::string ContentRoot() const { return TOVASI_SOURCE_DIR "/tests/fixtures/puzzles"; }

    // Gives each of the five views its own camera and image under one shared canvas. Init comes
    // last, once every view is bound.
    void BuildViews() {
        views = Platform::SceneObject::Create("Views")->AddComponent<Tovasi::ViewManager>();
        Platform::SceneObject* canvasObj = Platform::SceneObject::Create("ViewCanvas");
        Platform::RectTransform::Ensure(canvasObj);
        canvasObj->AddComponent<Platform::Canvas>();
        Tovasi::View* all[] = {&views->PanoramicView(), &views->PuzzleView(), &views->PuzzleSubView(),
                               &views->CinemaView(), &views->UIView()};
        int i = 0;
        for (Tovasi::View* v : all) {
            Platform::SceneObject* camObj = Platform::SceneObject::Create("Cam" + std::to_string(i));
            auto* vc = camObj->AddComponent<Tovasi::ViewCamera>();
            vc->Camera = camObj->AddComponent<Platform::Camera>();
            // The increment sits in the second name, so a view's camera and image share a number,
            // as in Cam0 and Image0.
            Platform::SceneObject* img = Platform::SceneObject::Create("Image" + std::to_string(i++));
            img->GetTransform()->SetParent(canvasObj->GetTransform(), false);
            Platform::RectTransform::Ensure(img);
            v->Bind(vc, img->AddComponent<Platform::RawImage>());
        }
        views->Init();
    }

    void Seconds(double s) { Platform::Engine::StepSeconds(s); }
    // Each frame is 0.02 s, so Frames(5) advances 0.1 s.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Platform::Engine::Step(0.02);
    }

    // Loads and creates the puzzle, serving the loading queue.
    Tovasi::Puzzles::PuzzleBase* Live(const std::string& key) {
        // Stays false when the load reports failure or does not answer; the wait then ends after
        // 20 frames with a failed expectation, and the result is whatever GetPuzzle finds, null
        // for a key that is not live.
        bool done = false;
        manager->Load(key, true, [&](bool ok) { done = ok; });
        for (int i = 0; i < 20 && !done; ++i) Frames(1);
        EXPECT_TRUE(done) << key;
        return manager->GetPuzzle(key);
    }
    // Shows the live puzzle over `time` seconds and lets the fade end.
    Tovasi::Puzzles::PuzzleBase* Enter(const std::string& key, float time = 0.2f) {
        Tovasi::Puzzles::PuzzleBase* p = Live(key);
        if (!p) return nullptr;
        manager->Show(key, time, 0);
        // The extra 0.1 s carries the clock past the end of the fade, so callers see the finished
        // state.
        Seconds(time + 0.1);
        return p;
    }

    Tovasi::ViewManager* views = nullptr;
    Tovasi::Puzzles::PuzzleManager* manager = nullptr;
    Platform::Image* mask = nullptr;
    Platform::Canvas* subCanvas = nullptr;
    Recorder recorder;
    // Keys the IsCurrentPuzzle hook answers true for; this decides whether Hidden may keep a
    // puzzle.
    std::set<std::string> current;
    bool blockMask = false;
    std::function<void()> maskClick;
    std::function<void()> backButton;
};

}  // namespace PuzzleTest
