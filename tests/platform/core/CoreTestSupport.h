/*
 * Gives the core tests a component that records its hooks and a fixture that starts each test from
 * a reset engine. Probe bumps a counter and writes a line to the shared Journal on each hook call,
 * so a test can compare the order of calls as well as their number. CoreTest resets the platform
 * before and after a test and drives time in fixed frames.
 */
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/routines/Routine.h"

namespace CoreTests {

// Hook calls in the order they happened, as "Object:Hook".
inline std::vector<std::string>& Journal() {
    // One list for the whole test program: an inline function has a single static even when
    // several source files include it.
    static std::vector<std::string> j;
    return j;
}

// A behaviour that notes every hook and carries fields of each kind the authored data uses.
class Probe : public Platform::Behaviour {
public:
    int Value = 0;
    std::string Label;
    Platform::Ref<Platform::SceneObject> Target;
    Platform::Ref<Probe> Other;

    int awakes = 0, enables = 0, disables = 0, starts = 0, updates = 0, lates = 0, destroys = 0, quits = 0;
    // Compared by text, so it must equal the name the hook passes to Note, such as "Update".
    const char* throwIn = nullptr;  // hook that fails

    template <class V>
    void Reflect(V& v) {
        // The counters and throwIn are not visited, so a copy made through these fields begins
        // with its own zero counts.
        v("Value", Value);
        v("Label", Label);
        v("Target", Target);
        v("Other", Other);
    }

protected:
    void Awake() override {
        Behaviour::Awake();
        ++awakes;
        Note("Awake");
    }
    void OnEnable() override {
        Behaviour::OnEnable();
        ++enables;
        Note("OnEnable");
    }
    void OnDisable() override {
        Behaviour::OnDisable();
        ++disables;
        Note("OnDisable");
    }
    void Start() override {
        Behaviour::Start();
        ++starts;
        Note("Start");
    }
    void Update() override {
        Behaviour::Update();
        ++updates;
        Note("Update");
    }
    void LateUpdate() override {
        Behaviour::LateUpdate();
        ++lates;
        Note("LateUpdate");
    }
    void OnDestroy() override {
        Behaviour::OnDestroy();
        ++destroys;
        Note("OnDestroy");
    }
    void OnApplicationQuit() override {
        Behaviour::OnApplicationQuit();
        ++quits;
        Note("OnApplicationQuit");
    }

private:
    void Note(const char* hook) {
        Journal().push_back(ObjectName() + ":" + hook);
        // The call is counted and noted before the throw, so a failing hook still shows in the
        // journal.
        if (throwIn && std::string(throwIn) == hook) throw std::runtime_error(std::string("failed in ") + hook);
    }
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        Platform::Resources::SetContentRoot(TOVASI_TEST_FIXTURES "/platform");
        // Emptied last, so lines from an earlier test or from the reset above do not leak in.
        Journal().clear();
    }
    void TearDown() override { Platform::Reset(); }

    static void Frame(int n = 1) { Platform::Engine::StepFrames(n, 1.0f / 60.0f); }

    // A new object with a probe.
    static Probe* MakeProbe(const std::string& name) {
        return Platform::SceneObject::Create(name)->AddComponent<Probe>();
    }
};

}  // namespace CoreTests
