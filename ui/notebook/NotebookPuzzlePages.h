#pragma once

#include <string>
#include <vector>

#include "platform/core/BoundOperation.h"
#include "platform/core/Object.h"
#include "storydata/records/ActionEvent.h"
#include "ui/notebook/NotebookPuzzlePageBase.h"

namespace Platform {
class Animator;
}

namespace Tovasi::UI {

class NotebookManager;
class NotebookPuzzleJigsawBase;
class NotebookPuzzleSortHandler;

// A memory page: collected pieces of a picture, put together in the page's jigsaw.
class NotebookMemoryPage : public NotebookPuzzlePageBase {
public:
    Platform::Ref<NotebookPuzzleJigsawBase> m_puzzle;
    Platform::Ref<Platform::Animator> m_fxAppear;
    // Raised when the player closes the notebook after the finished picture.
    std::vector<GameFlow::ActionEvent> m_afterPuzzleEndEvents;

    void InitPage() override;
    void Display(MemoryState state) override;
    void PlayFXAppear() override;
    void TriggerFXAppearEnd() override;
    void LoadRecord() override;
    void OnGetting();
    void OnClick();

    template <class V>
    void Reflect(V& v) {
        NotebookPuzzlePageBase::Reflect(v);
        v("m_puzzle", m_puzzle);
        v("m_fxAppear", m_fxAppear);
        v("m_afterPuzzleEndEvents", m_afterPuzzleEndEvents);
    }
    static void Bind(Platform::BindTable& b);

protected:
    void OnAction(const GameFlow::ActionEvent& e) override;
    NotebookManager* Notebook() const;
};

// The amber picture's page: a memory page whose jigsaw keeps its groups.
class NotebookAmberPicturePage : public NotebookMemoryPage {};

// The familiar-painting page: its three pieces are ordered in the sort puzzle.
class NotebookFamiliarPaintingPage : public NotebookPuzzlePageBase {
public:
    Platform::Ref<NotebookPuzzleSortHandler> m_puzzle;
    float m_timeCombine = 0;
    Platform::Ref<Platform::SceneObject> m_fxCombine;
    Platform::Ref<Platform::Animator> m_fxAppear;

    void InitPage() override;
    void Display(MemoryState state) override;
    void PlayFXAppear() override;
    void TriggerFXAppearEnd() override;
    void OnGetting();
    void OnClick();

    template <class V>
    void Reflect(V& v) {
        NotebookPuzzlePageBase::Reflect(v);
        v("m_puzzle", m_puzzle);
        v("m_timeCombine", m_timeCombine);
        v("m_fxCombine", m_fxCombine);
        v("m_fxAppear", m_fxAppear);
    }
    static void Bind(Platform::BindTable& b);

protected:
    void Awake() override;
    void OnAction(const GameFlow::ActionEvent& e) override;
    NotebookManager* Notebook() const;
};

}  // namespace Tovasi::UI
