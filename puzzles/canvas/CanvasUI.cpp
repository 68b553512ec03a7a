/*
 * Small components that turn clicks and per-frame checks into changes of brush, page, scene,
 * screen mode and camera aspect. A brush choice lives in two places: the line configuration holds
 * the brush in use, and the preferences hold its name, from which Init restores it. Awake has to
 * resolve the brush asset first, since Init and Click give up without one.
 */
#include "puzzles/canvas/CanvasUI.h"

#include "platform/core/Reset.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Preferences.h"
#include "platform/device/Screen.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/serial/Register.h"

namespace Tovasi::Canvas {

using namespace Platform;

void ChangeBrushOnClickController::Awake() {
    Behaviour::Awake();
    if (!Brush && !m_brushPath.empty()) Brush = Resources::Load<Canvas::Brush>(m_brushPath);
}

void ChangeBrushOnClickController::Init() {
    Canvas::LineConfig* config = LineConfig.Get();
    if (!config) {
        Log::Error("LineConfig must be provided");
        return;
    }
    if (!Brush) {
        Log::Error("Brush could not be null here");
        return;
    }
    Toggle* toggle = Owner()->GetComponent<Toggle>();
    if (!toggle) return;
    // The key is the configuration object's name, so toggles that share a configuration share one
    // entry. With "Ink" stored, a toggle whose brush is named "Ink" turns on and sets the brush;
    // the others only turn off.
    const std::string stored = Preferences::GetString(config->Owner()->Name(), "");
    if (stored.empty()) {
        // With nothing stored, the configuration's current brush decides, compared by pointer
        // rather than by name.
        toggle->SetIsOnWithoutNotify(config->Brush == Brush);
    } else {
        const bool on = Brush->Name() == stored;
        toggle->SetIsOnWithoutNotify(on);
        if (on) config->Brush = Brush;
    }
}

void ChangeBrushOnClickController::Click() {
    Canvas::LineConfig* config = LineConfig.Get();
    if (!config || !Brush) return;
    config->Brush = Brush;
    Preferences::SetString(config->Owner()->Name(), Brush->Name());
    Preferences::Save();
}

void SetActivePageconfig::OnPointerClick(PointerEventData&) {
    // The page is loaded on the first click that needs it and kept for later clicks.
    if (!PageConfig && !m_pagePath.empty()) PageConfig = Resources::Load<Tovasi::Canvas::PageConfig>(m_pagePath);
    if (CanvasController* canvas = Canvas.Get(); canvas && PageConfig) canvas->SetActivePageConfig(PageConfig);
}

void DisableToggleGraphicThenOn::Start() {
    Behaviour::Start();
    // Applies the toggle's state at once instead of waiting for the first regular update.
    Update();
}

void DisableToggleGraphicThenOn::Update() {
    Toggle* toggle = Owner()->GetComponent<Toggle>();
    if (!toggle) return;
    if (Graphic* target = toggle->targetGraphic.Get()) target->SetEnabled(!toggle->IsOn());
}

namespace {
bool& FullScreenState() {
    static bool full = false;
    // A static initialiser runs once, so repeated calls register a single reset hook.
    static bool reg = [] {
        RegisterReset([] { full = false; });
        return true;
    }();
    (void)reg;
    return full;
}
}  // namespace

bool FullScreenButtonController::IsFullScreen() { return FullScreenState(); }

void FullScreenButtonController::OnPointerClick(PointerEventData&) {
    FullScreenState() = !FullScreenState();
    Screen::SetResolution(Screen::Width(), Screen::Height());
}

void OpenSceneOnClickController::OnPointerClick(PointerEventData&) {
    // Cleared before the load, so the new scene does not start with the old selection.
    AppData::SelectedPageConfig().reset();
    SceneManager::LoadScene(SceneName);
}

void PaintingExtensions::SetAlpha(Platform::RawImage* image, float alpha) {
    if (!image) return;
    Platform::Color c = image->GetColor();
    c.a = alpha;
    image->SetColor(c);
}

void SplitScreenCameraAspectController::Update() {
    // Multiplying by 0.5f first keeps the division in floating point: 1920 by 1080 gives 960 /
    // 1080, about 0.89. A zero height gives 1.
    if (Camera* camera = Owner()->GetComponent<Camera>())
        camera->SetAspect(Screen::Height() > 0 ? Screen::Width() * 0.5f / Screen::Height() : 1.0f);
}

}  // namespace Tovasi::Canvas

PLATFORM_REGISTER_COMPONENT(Tovasi::Canvas::ChangeBrushOnClickController)
PLATFORM_REGISTER_COMPONENT(Tovasi::Canvas::SetActivePageconfig)
PLATFORM_REGISTER_COMPONENT(Tovasi::Canvas::DisableToggleGraphicThenOn)
PLATFORM_REGISTER_COMPONENT(Tovasi::Canvas::FullScreenButtonController)
PLATFORM_REGISTER_COMPONENT(Tovasi::Canvas::OpenSceneOnClickController)
PLATFORM_REGISTER_COMPONENT(Tovasi::Canvas::SplitScreenCameraAspectController)
PLATFORM_REGISTER_COMPONENT(Tovasi::Canvas::AnalyticsWrapper)
