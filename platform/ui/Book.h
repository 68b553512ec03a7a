#pragma once

#include <functional>
#include <vector>

#include "platform/core/Delegate.h"
#include "platform/core/Object.h"
#include "platform/serial/Reflect.h"
#include "platform/ui/UIBehaviour.h"

namespace Platform {

class SceneObject;

// A page-curl book of papers, each with a front and a back page. Turned to paper k (0 to the
// number of papers) it shows the back of paper k - 1 on the left and the front of paper k on the
// right; the other pages are hidden. A paper turns right-to-left (the right page goes over, the
// current paper grows by one) or left-to-right (the left page comes back), either over a time
// or by a drag the player releases. The book's rectangle holds both pages side by side.
class Book : public UIBehaviour {
public:
    enum class FlipMode { RightToLeft = 0, LeftToRight = 1 };

    struct Paper {
        Ref<SceneObject> Front;
        Ref<SceneObject> Back;

        template <class V>
        void Reflect(V& v) {
            v("Front", Front);
            v("Back", Back);
        }
    };

    std::vector<Paper> papers;
    bool interactable = true;
    // Seconds a released page takes to go all the way over (or back); a page released part-way
    // takes its share of that.
    float releaseTime = 0.3f;
    // Runs whenever a paper has turned and the current paper changed.
    Event<> onFlip;

    int PaperCount() const { return static_cast<int>(papers.size()); }
    int CurrentPaper() const { return m_currentPaper; }
    // Turns the book to a paper at once (clamped to 0 .. number of papers).
    void SetCurrentPaper(int paper);
    bool IsPageDragging() const { return m_dragging; }
    // A paper is turning: after a released drag or during a timed flip.
    bool IsFlipping() const { return m_turning; }
    // How far the turning or dragged paper has gone over, 0 to 1.
    float FlipProgress() const { return m_progress; }

    // Starts dragging the left (back to the right) or right (over to the left) page; the page then
    // follows the pointer. Ignored while not interactable, while a page is dragged or turning, and
    // when there is no page on that side.
    void DragLeftPageToPoint();
    void DragRightPageToPoint();
    // Releases the drag where the pointer now is. Past half-way the page goes on over: fnFlipStart
    // runs at once and fnFlipEnd when the paper has turned. Otherwise the page falls back and
    // neither runs.
    void ReleasePage(std::function<void()> fnFlipStart = {}, std::function<void()> fnFlipEnd = {});
    // Turns one paper in `mode` over `time` seconds, then runs fnComplete. When there is no paper
    // to turn that way (the book stays where it is) fnComplete runs at once. A flip asked while
    // another paper turns finishes that one first.
    void Flip(FlipMode mode, float time, std::function<void()> fnComplete = {});

    template <class V>
    void Reflect(V& v) {
        v("papers", papers);
        v("currentPaper", m_currentPaper);
        v("interactable", interactable);
        v("releaseTime", releaseTime);
        v("OnFlip", onFlip);
    }

protected:
    void Awake() override;
    void Update() override;

private:
    void StartDrag(FlipMode mode);
    // The dragged page's progress for the pointer's place on the book's rectangle.
    float PointerProgress() const;
    void FinishTurn();
    void ShowPages();

    int m_currentPaper = 0;
    bool m_dragging = false;
    bool m_turning = false;
    FlipMode m_mode = FlipMode::RightToLeft;
    float m_progress = 0;
    // Progress per second and the progress where the turn ends (1 turns over, 0 falls back).
    float m_speed = 0;
    float m_end = 1;
    std::function<void()> m_fnEnd;
};
PLATFORM_ENUM(Book::FlipMode, RightToLeft, LeftToRight)

}  // namespace Platform
