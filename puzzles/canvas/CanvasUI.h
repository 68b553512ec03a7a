#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "puzzles/canvas/Brush.h"
#include "puzzles/canvas/CanvasController.h"
#include "puzzles/canvas/LineConfig.h"

namespace Tovasi::Canvas {

// A palette toggle that gives a line configuration its brush; the choice is kept in the
// preferences under the line configuration object's name.
class ChangeBrushOnClickController : public Platform::Behaviour, public Platform::IPointerClickHandler {
public:
    Platform::Ref<Canvas::LineConfig> LineConfig;
    std::shared_ptr<Canvas::Brush> Brush;

    void Init();
    void OnPointerClick(Platform::PointerEventData&) override { Click(); }
    void Click();
    static void Bind(Platform::BindTable& b) { b("Click", &ChangeBrushOnClickController::Click); }

    template <class V>
    void Reflect(V& v) {
        v("LineConfig", LineConfig);
        Platform::ReflectAssetField(v, "Brush", Brush, m_brushPath);
    }

protected:
    void Awake() override;

private:
    std::string m_brushPath;
};

// A click activates its page on its canvas.
class SetActivePageconfig : public Platform::Behaviour, public Platform::IPointerClickHandler {
public:
    Platform::Ref<CanvasController> Canvas;
    std::shared_ptr<Tovasi::Canvas::PageConfig> PageConfig;

    void OnPointerClick(Platform::PointerEventData&) override;
    template <class V>
    void Reflect(V& v) {
        v("Canvas", Canvas);
        Platform::ReflectAssetField(v, "PageConfig", PageConfig, m_pagePath);
    }

private:
    std::string m_pagePath;
};

// Hides the toggle's target graphic while the toggle is on.
class DisableToggleGraphicThenOn : public Platform::Behaviour {
public:
    template <class V>
    void Reflect(V&) {}

protected:
    void Start() override;
    void Update() override;
};

// A click flips full-screen mode (kept as state: the headless player has no window).
class FullScreenButtonController : public Platform::Behaviour, public Platform::IPointerClickHandler {
public:
    static bool IsFullScreen();
    void OnPointerClick(Platform::PointerEventData&) override;
    template <class V>
    void Reflect(V&) {}
};

// A click clears the selected page and loads the scene `SceneName`.
class OpenSceneOnClickController : public Platform::Behaviour, public Platform::IPointerClickHandler {
public:
    std::string SceneName;
    void OnPointerClick(Platform::PointerEventData&) override;
    template <class V>
    void Reflect(V& v) {
        v("SceneName", SceneName);
    }
};

// Keeps its camera at half the screen's width over its height.
class SplitScreenCameraAspectController : public Platform::Behaviour {
public:
    template <class V>
    void Reflect(V&) {}

protected:
    void Update() override;
};

// The canvas kit's analytics stand-in: the game sends its own analytics elsewhere.
class AnalyticsWrapper : public Platform::Behaviour {
public:
    static void CustomEvent(const std::string&, const std::string&) {}
    template <class V>
    void Reflect(V&) {}
};

struct PaintingExtensions {
    // Keeps the raw image's colour and replaces its alpha; nothing for a missing image.
    static void SetAlpha(Platform::RawImage* image, float alpha);
};

}  // namespace Tovasi::Canvas
