/*
 * Gives each audio test a reset platform, the audio fixture content, a fixed random seed and an
 * initialised audio manager, then lets it step time and count log lines. The capture is added
 * before the manager initialises, so start-up messages land in the same list. TearDown removes it
 * because the callback holds a pointer to the fixture.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/device/Application.h"
#include "platform/device/Haptics.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/resources/Resources.h"
#include "services/audio/ZEBAudioManager.h"

// A fresh run on the audio fixture content, the audio manager initialised, the log captured.
class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        Platform::Resources::SetContentRoot(std::string(TOVASI_TEST_FIXTURES) + "/audio");
        Platform::Random::InitState(7);
        m_capture = Platform::Log::AddCapture([this](Platform::LogLevel level, const std::string& line) {
            lines.push_back({level, line});
        });
        M()->Init();
        M()->ChangeVoiceAssetsRefs(Tovasi::Audio::VoiceType::EN);
    }
    void TearDown() override { Platform::Log::RemoveCapture(m_capture); }

    static Tovasi::Audio::ZEBAudioManager* M() { return Tovasi::Audio::ZEBAudioManager::I(); }
    // Whole frames of 0.02 s.
    static void Seconds(double s) { Platform::Engine::StepFrames(static_cast<int>(s * 50.0 + 0.5), 0.02f); }
    // Counts lines that contain the text, so a line holding it twice still adds one.
    int Count(const std::string& text) const {
        int n = 0;
        for (const auto& l : lines)
            if (l.second.find(text) != std::string::npos) ++n;
        return n;
    }

    std::vector<std::pair<Platform::LogLevel, std::string>> lines;

private:
    int m_capture = 0;
};
