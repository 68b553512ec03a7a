/*
 * Shows and hides a whole menu page by driving its canvas group's alpha, its active state and the
 * slides of its items. Each public move or fade first makes sure Init has run, which collects the
 * items and hands them the page's timings. Items are held as Refs, and the living ones are
 * gathered anew for each move, so a destroyed item drops out. An ordinary move staggers the items
 * by index, while the chapter form slides just the first and fades the page along with it.
 */
#include "ui/menu/MenuPageTweener.h"

#include "platform/core/SceneObject.h"
#include "platform/serial/Register.h"
#include "platform/ui/UITweens.h"

namespace Tovasi::UI {

using namespace Platform;

PLATFORM_REGISTER_COMPONENT(MenuPageTweener)

void MenuPageTweener::Init() {
    m_isInit = true;
    m_canvas = GetComponent<CanvasGroup>();
    // The fades need a canvas group to act on, so a page authored without one gets it here.
    if (!m_canvas) m_canvas = Owner()->AddComponent<CanvasGroup>();
    m_options.clear();
    for (MenuPageTweenItem* item : Owner()->GetComponentsInChildren<MenuPageTweenItem>(false)) {
        // The item takes its present position as home, so items must still stand at their authored
        // places when the page is first used.
        item->Init(m_param);
        m_options.emplace_back(item);
    }
}

std::vector<MenuPageTweenItem*> MenuPageTweener::Items() const {
    std::vector<MenuPageTweenItem*> items;
    for (const Ref<MenuPageTweenItem>& r : m_options)
        if (MenuPageTweenItem* item = r.Get()) items.push_back(item);
    return items;
}

void MenuPageTweener::SetPage(float alpha, bool active) {
    if (CanvasGroup* canvas = m_canvas.Get()) canvas->SetAlpha(alpha);
    Owner()->SetActive(active);
}

void MenuPageTweener::MoveIn(bool isTween, std::function<void()> fnCompleted) {
    EnsureInit();
    SetPage(1, true);
    std::vector<MenuPageTweenItem*> items = Items();
    // An untweened Show never calls back, so on this path the page itself reports completion, once
    // the items have jumped home.
    if (!isTween || items.empty()) {
        for (MenuPageTweenItem* item : items) item->Show(true, false, 0);
        if (fnCompleted) fnCompleted();
        return;
    }
    // The items share the page's slide time and differ in their delay, so the last index finishes
    // last and carries the callback. With DelayItem 0.1, three items wait an extra 0, 0.1 and 0.2.
    for (size_t i = 0; i < items.size(); ++i)
        items[i]->Show(true, true, static_cast<float>(i), i + 1 == items.size() ? fnCompleted : nullptr);
}

void MenuPageTweener::MoveOut(MenuPageTweenItem* target, bool isTween, std::function<void()> fnCompleted) {
    EnsureInit();
    if (!isTween) {
        SetPage(0, false);
        return;
    }
    std::vector<MenuPageTweenItem*> items = Items();
    int hidden = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] == target) continue;
        bool last = i + 1 == items.size();
        // Counting just the items that slide keeps the stagger even around the target: if index 1
        // of four is the target, the others get 0, 1 and 2.
        items[i]->Show(false, true, static_cast<float>(hidden++), last ? fnCompleted : nullptr);
    }
    // Nothing slides last (no items, or the tapped item is the last one): done now.
    if (items.empty() || items.back() == target)
        if (fnCompleted) fnCompleted();
}

void MenuPageTweener::FadeIn(bool isTween, std::function<void()> fnBefore, std::function<void()> fnAfter) {
    EnsureInit();
    if (fnBefore) fnBefore();
    if (!isTween) {
        SetPage(1, true);
        if (fnAfter) fnAfter();
        return;
    }
    // The alpha is left as it is, so the fade starts from whatever the page shows now.
    Owner()->SetActive(true);
    if (auto t = DOFade(m_canvas.Get(), 1, m_param.FadeIn.Time)) t->SetEase(m_param.FadeIn.Curve.AsEase());
    if (fnAfter) fnAfter();
}

void MenuPageTweener::FadeOut(bool isTween, std::function<void()> fnBefore, std::function<void()> fnAfter) {
    EnsureInit();
    if (fnBefore) fnBefore();
    if (!isTween) {
        SetPage(0, false);
        if (fnAfter) fnAfter();
        return;
    }
    Ref<MenuPageTweener> self(this);
    auto t = DOFade(m_canvas.Get(), 0, m_param.FadeOut.Time);
    // With no fade to wait for, the page goes straight to its hidden state and the caller is still
    // told.
    if (!t) {
        SetPage(0, false);
        if (fnAfter) fnAfter();
        return;
    }
    t->SetEase(m_param.FadeOut.Curve.AsEase());
    t->OnComplete([self, fnAfter] {
        // The page is deactivated only after the fade has ended; doing it earlier would cut the
        // fade short.
        if (MenuPageTweener* page = self.Get()) page->Owner()->SetActive(false);
        if (fnAfter) fnAfter();
    });
}

void MenuPageTweener::ChapterMoveIn(std::function<void()> fnCompleted) {
    EnsureInit();
    std::vector<MenuPageTweenItem*> items = Items();
    if (items.empty()) {
        if (fnCompleted) fnCompleted();
        SetPage(1, true);
        return;
    }
    SetPage(0, true);
    // Borrowing the first item's slide time gives the fade and the slide the same length, though
    // the slide also waits for its own delay.
    DOFade(m_canvas.Get(), 1, items.front()->TimeMoveIn());
    items.front()->Show(true, true, 0, std::move(fnCompleted));
    // The remaining items jump home at once, while the page's alpha is still 0, so the jump isn't
    // seen.
    for (size_t i = 1; i < items.size(); ++i) items[i]->Show(true, false, 0);
}

void MenuPageTweener::ChapterMoveOut(std::function<void()> fnCompleted) {
    EnsureInit();
    std::vector<MenuPageTweenItem*> items = Items();
    if (items.empty()) {
        if (fnCompleted) fnCompleted();
        SetPage(0, false);
        return;
    }
    Ref<MenuPageTweener> self(this);
    if (auto t = DOFade(m_canvas.Get(), 0, items.front()->TimeMoveOut()))
        t->OnComplete([self] {
            if (MenuPageTweener* page = self.Get()) page->Owner()->SetActive(false);
        });
    items.front()->Show(false, true, 0, [self, fnCompleted] {
        if (MenuPageTweener* page = self.Get()) {
            std::vector<MenuPageTweenItem*> rest = page->Items();
            // The rest never slid; they go back to their move-in place with colliders off once the
            // first has left. The list is read again because items may have died during the slide.
            for (size_t i = 1; i < rest.size(); ++i) rest[i]->Show(false, false, 0);
        }
        if (fnCompleted) fnCompleted();
    });
}

}  // namespace Tovasi::UI
