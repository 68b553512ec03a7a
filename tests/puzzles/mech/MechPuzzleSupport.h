#pragma once

#include <string>
#include <vector>

#include "../PuzzleTestSupport.h"
#include "online/achievements/AchievementManager.h"
#include "puzzles/drag/PuzzleDragHandler.h"

namespace PuzzleTest {

// The mechanical puzzles' fixture table; sounds are recorded instead of played.
class MechFixture : public PuzzleFixture {
public:
    void SetUp() override {
        PuzzleFixture::SetUp();
        Tovasi::Puzzles::PuzzleDragHandler::PlayOneShot = [this](const std::string& key) { sounds.push_back(key); };
        Tovasi::Achievement::AchievementManager::I()->Init();
    }
    void TearDown() override {
        Tovasi::Puzzles::PuzzleDragHandler::PlayOneShot = nullptr;
        PuzzleFixture::TearDown();
    }
    std::string ContentRoot() const override { return TOVASI_SOURCE_DIR "/tests/fixtures/mechpuzzles"; }

    // Makes the key the current step's puzzle and shows it.
    template <class T>
    T* Play(const std::string& key) {
        manager->CurrentPuzzle(key);
        current.insert(key);
        return dynamic_cast<T*>(Enter(key));
    }
    // A table row starts over: every live puzzle goes, and what was heard is forgotten.
    void Fresh() {
        manager->UnloadAll();
        manager->LoadPuzzleInfo();
        current.clear();
        sounds.clear();
        recorder.events.clear();
        Tovasi::Achievement::AchievementManager::I()->Init();
        Frames(1);
    }
    static bool Achieved(const std::string& key) {
        const auto* info = Tovasi::Achievement::AchievementManager::I()->Find(key);
        return info && info->IsCompleted;
    }
    int Sounds(const std::string& key) const {
        int n = 0;
        for (const auto& s : sounds) n += s == key;
        return n;
    }
    int Lines(const std::string& key) const { return recorder.Lines(key); }

    std::vector<std::string> sounds;
};

}  // namespace PuzzleTest
