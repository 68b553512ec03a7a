#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Canvas.h"
#include "ui/menu/MenuItemParamater.h"
#include "ui/menu/MenuPageTweenItem.h"

namespace Tovasi::UI {

// A title-menu page: its canvas group fades and its items slide in and out one after another.
// The page takes its items the first time anything is asked of it; from then the list is fixed.
class MenuPageTweener : public Platform::Behaviour {
public:
    Platform::Ref<Platform::CanvasGroup> m_canvas;
    std::vector<Platform::Ref<MenuPageTweenItem>> m_options;
    bool m_isInit = false;
    MenuItemParamater m_param;

    virtual void Init();

    // Completion rides on the last item's slide; a page without items completes at once.
    void MoveIn(bool isTween, std::function<void()> fnCompleted = {});
    // The target (the tapped item, may be none) stays where it is while the others slide out.
    void MoveOut(MenuPageTweenItem* target, bool isTween, std::function<void()> fnCompleted = {});
    void FadeIn(bool isTween, std::function<void()> fnBefore = {}, std::function<void()> fnAfter = {});
    void FadeOut(bool isTween, std::function<void()> fnBefore = {}, std::function<void()> fnAfter = {});
    // The chapter page's form: the page fades with its first item's slide.
    void ChapterMoveIn(std::function<void()> fnCompleted = {});
    void ChapterMoveOut(std::function<void()> fnCompleted = {});

    float FadeInTime() const { return m_param.FadeIn.Time; }
    float FadeOutTime() const { return m_param.FadeOut.Time; }
    float MoveInTime() const { return m_param.MoveIn.Time; }
    float MoveOutTime() const { return m_param.MoveOut.Time; }

    template <class V>
    void Reflect(V& v) {
        v("m_param", m_param);
    }

protected:
    void EnsureInit() {
        if (!m_isInit) Init();
    }
    void SetPage(float alpha, bool active);
    std::vector<MenuPageTweenItem*> Items() const;
};

}  // namespace Tovasi::UI
