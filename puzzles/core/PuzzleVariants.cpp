/*
 * Connects small puzzle variants to the services around them. One ends a puzzle on its first
 * trigger, another joins and leaves an ambience as the puzzle beside it shows and hides, and the
 * panoramic part raises a flag on the shared ViewManager between InitView and Unload. Managers are
 * looked up at each use, and a null one turns the call into a no-op or a false result.
 */
#include "puzzles/core/PuzzleVariants.h"

#include "platform/render/PostProcess.h"
#include "platform/serial/Register.h"
#include "services/views/ImageEffects.h"
#include "services/views/ViewManager.h"

namespace Tovasi::Puzzles {

void PuzzleOneTouch::TriggerOneTouchPuzzleEnd() {
    if (m_isClick) return;
    // Set before the text and the completion, so a trigger raised while either runs returns at the
    // guard.
    m_isClick = true;
    ShowOS(OS_End());
    OnCompleted();
}

void PuzzleAmbientSound::Awake() {
    Behaviour::Awake();
    if (auto* puzzle = GetComponent<PuzzleBase>()) {
        // The lambdas capture this, so the handles are kept for OnDestroy to remove.
        m_play = puzzle->OnPuzzleShow.AddLambda([this] { Play(); }, this);
        m_stop = puzzle->OnPuzzleHide.AddLambda([this] { Stop(); }, this);
    }
}

void PuzzleAmbientSound::OnDestroy() {
    Behaviour::OnDestroy();
    if (auto* puzzle = GetComponent<PuzzleBase>()) {
        puzzle->OnPuzzleShow.Remove(m_play);
        puzzle->OnPuzzleHide.Remove(m_stop);
    }
}

void PuzzleAmbientSound::Play() {
    if (auto* ambient = Audio::AmbientManager::I()) ambient->Join(PuzzleAmbient);
}

void PuzzleAmbientSound::Stop() {
    if (auto* ambient = Audio::AmbientManager::I()) ambient->Leave(PuzzleAmbient);
}

void PanoramicPuzzleHelper::Init() {
    if (auto* views = ViewManager::I()) views->KeepPanoramic = true;
}

void PanoramicPuzzleHelper::Reset() {
    if (auto* views = ViewManager::I()) views->KeepPanoramic = false;
}

void PanoramicPuzzleHelper::SetBlur_Internal(bool isShow) {
    ViewManager* views = ViewManager::I();
    if (!views) return;
    for (ViewLayer layer : {ViewLayer::Puzzle, ViewLayer::Panoramic}) {
        if (isShow)
            views->FadeInDualBlur(layer, 0.5f);
        else
            views->FadeOutDualBlur(layer, 0.5f);
    }
}

// False when any link from the manager to the effect handler is missing.
bool PanoramicPuzzleHelper::CheckPostEffectEnabled() {
    ViewManager* views = ViewManager::I();
    auto* effect = views ? views->PuzzleView().GetPostEffectController<CameraPostEffect>() : nullptr;
    auto* handler = effect ? effect->PostEffectHandler() : nullptr;
    return handler && handler->Enabled();
}

void PanoramicPuzzleBase::InitView() {
    PuzzleBase::InitView();
    PanoramicPuzzleHelper::Init();
}

void PanoramicPuzzleBase::Unload() {
    PuzzleBase::Unload();
    PanoramicPuzzleHelper::Reset();
}

}  // namespace Tovasi::Puzzles

PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleOneTouch)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleAmbientSound)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PanoramicPuzzleBase)
