#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "storydata/pigments/PigmentCacher.h"
#include "storydata/save/DeviceCacher.h"
#include "tests/support/DataFolderTest.h"
#include "ui/notebook/NotebookManager.h"

namespace NotebookTests {

using Tovasi::UI::NotebookManager;
using Tovasi::UI::NotebookState;

// The fixture notebook: six papers (pages -1 to 10), tabs on marks 1 to 11, items
//   1 Key (icon page, ends on arrival)   2 Letter (description page)   3 Photo (close-up, ends on
//   departure)   4 Pigment_Yellow   5 Note (not presented)   6 and 9 Ticket (twice on 9)   10 Coin;
// "Secret" is in the item table but on no page. Every tween takes 0.2 s.
class NotebookTest : public TestSupport::DataFolderTest {
protected:
    NotebookTest() : DataFolderTest("notebook") {}
    void SetUp() override {
        DataFolderTest::SetUp();
        Build();
    }
    // A fresh run with a fresh notebook (for tables of cases).
    void Rebuild() {
        Platform::Reset();
        Build();
    }
    virtual void Build() {
        blockMask = false;
        maskClick = nullptr;
        sounds.clear();
        Platform::Resources::SetContentRoot(TOVASI_TEST_FIXTURES "/notebook");
        Tovasi::GameFlow::DeviceCacher::Init(false);
        Tovasi::PigmentCacher::CurrentMode = [] { return Tovasi::GameFlow::FlowMode::Ingame; };
        NotebookManager::Hooks.ShowBlockMask = [this](std::function<void()> onClick) {
            blockMask = true;
            maskClick = std::move(onClick);
        };
        NotebookManager::Hooks.HiddenBlockMask = [this] { blockMask = false; };
        auto prefab = Platform::Resources::Load<Platform::Prefab>("UI/Notebook");
        ASSERT_TRUE(prefab);
        Platform::SceneObject* root = prefab->Instantiate();
        ASSERT_TRUE(root);
        notebook = root->GetComponent<NotebookManager>();
        ASSERT_TRUE(notebook);
        notebook->SoundPlayed = [this](const std::string& key) { sounds.push_back(key); };
        notebook->Init();
    }
    static void Run(float seconds) { Platform::Engine::StepSeconds(seconds); }
    // Gives items without a presentation (as a replayed save does).
    void Own(std::vector<std::string> keys) {
        notebook->InitItems(std::make_shared<std::vector<std::string>>(std::move(keys)));
    }
    // Moves to a state and lets the move finish.
    void Settle(NotebookState state) {
        notebook->SwitchState(state, true);
        Run(1);
    }

    NotebookManager* notebook = nullptr;
    bool blockMask = false;
    std::function<void()> maskClick;
    std::vector<std::string> sounds;
};

}  // namespace NotebookTests
