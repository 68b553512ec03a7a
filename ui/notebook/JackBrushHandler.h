#pragma once

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"

namespace Tovasi::UI {

class NotebookManager;

// The brush reward: the brush appears over a black screen, grows, and is covered in black.
class JackBrushHandler : public Platform::Behaviour {
public:
    static constexpr float kLogBase = 2;

    // The notebook that shows the reward; its lock is released and it is hidden when the brush
    // appears.
    NotebookManager* Notebook = nullptr;

    void Show(std::function<void()> fnComplete);
    // The scale that fits the brush's canvas reference resolution to the screen.
    float GetFittingScale() const;

    float m_delayDoScale = 3.6f;
    float m_delayShow = 2;
    float m_delayDestory = 2;
    float m_timeShow = 4;
    float m_MatchWidthOrHeight = 0;

    template <class V>
    void Reflect(V& v) {
        v("m_frontMask", m_frontMask);
        v("m_backMask", m_backMask);
        v("m_brash", m_brash);
        v("m_delayDoScale", m_delayDoScale);
        v("m_delayShow", m_delayShow);
        v("m_delayDestory", m_delayDestory);
        v("m_timeShow", m_timeShow);
        v("m_MatchWidthOrHeight", m_MatchWidthOrHeight);
    }

private:
    Platform::Routine ShowRoutine(std::function<void()> fnComplete);
    Platform::Routine CompleteAfter(float seconds, std::function<void()> fnComplete);

    // Full-screen black masks in front of and behind the brush.
    Platform::Ref<Platform::Image> m_frontMask, m_backMask;
    Platform::Ref<Platform::Image> m_brash;
};

}  // namespace Tovasi::UI
