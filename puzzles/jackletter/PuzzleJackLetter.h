#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/FiniteState.h"
#include "platform/animation/Animator.h"
#include "platform/core/Delegate.h"
#include "platform/tween/TweenAnimation.h"
#include "puzzles/jackletter/JackLetterFlow.h"
#include "puzzles/jackletter/JackLetterParts.h"
#include "puzzles/paint/PuzzlePaintBase.h"

namespace Tovasi::Puzzles {

// A letter the player rubs away with the brush while a drawn hand follows; then an authored
// graph of phases plays on: zooms, the signature, the envelope and its seal, the content erased,
// a second content, lines and bars. The puzzle is solved when the graph reaches Complete.
class PuzzleJackLetter : public PuzzlePaintBase {
public:
    // Authored (see Reflect).
    std::shared_ptr<JackLetterFlowHolder> LogicHolder;
    Platform::Ref<JackHand> m_hand;
    Platform::Ref<Platform::Transform> m_startSketchPoint;
    Platform::Ref<Platform::Animator> m_zoomAnimator;
    std::string m_zoomInTrigger, m_zoomoutTrigger;
    float m_zoomInTime = 1, m_zoomOutToSignDelay = 1;
    float m_successThreshold = 0.45f;
    Platform::Ref<Platform::Animator> m_signature;
    std::string m_signatureTrigger;
    float m_signAnimationTime = 1;
    TweenParam m_paintFadeOut;
    std::string m_jackSignSFX, m_erasingSFX, m_tearPaperSFX, m_crumpledPaperSound, m_envelopeMoveInSound;
    std::vector<PuzzleJackLetterLocalization> m_localizationItems;
    Platform::Ref<PuzzleClickMask> m_clickMask;
    float m_tearPaperDelay = 1;
    Platform::Ref<Platform::Image> m_blackMask;
    float m_blackMaskStartDelay = 0, m_blackMaskFadeTime = 1;
    Platform::Ref<Platform::Image> m_letterPaper, m_letterContent, m_secondLetterContent;
    Platform::Ref<PuzzleJackEnvelope> m_envelope;
    Platform::Ref<PuzzleJackEnvelopeSeal> m_sealingEnvelope;
    Platform::Ref<JackLetterErasing> m_jackLetterErasing;
    Platform::Ref<Platform::TweenAnimation> m_envelopeAnimation;

    void Init(GameFlow::Chapter chapter) override;
    void CurrentPuzzle() override;
    void Unload() override;
    void OnBrushDown() override;
    void OnBrushUp() override;

    void MoveToStartPhase();
    // Walks the graph to the next phase node: lines raise their events on the way, branches are
    // judged now. A walk that runs out leaves the flow where it is.
    void MoveToNextPhase();

    // The content's rectangle in texels of the paper's texture, from the world corners (bottom
    // left, top left, top right, bottom right) of both pictures. Each corner is clamped to the
    // paper first, so content that overhangs an edge is cut at it.
    static Platform::Rect IntroduceCutLetterRect(const std::array<Platform::Vector3, 4>& paper,
                                                 const std::array<Platform::Vector3, 4>& content, int textureWidth,
                                                 int textureHeight);
    // Cuts the content's part of the paper onto the canvas as its new page.
    void CutLetterToContentSize(Platform::Image* content);
    void LoadLetterContentByLanguage();

    JackLetterFlowState FlowState() { return m_flowState.Current(); }
    JackLetterPaintingState PaintState() { return m_paintState.Current(); }
    const std::shared_ptr<Platform::Texture2D>& LetterTexture() const { return m_letterTexture; }

    template <class V>
    void Reflect(V& v) {
        PuzzlePaintBase::Reflect(v);
        Platform::ReflectAssetField(v, "LogicHolder", LogicHolder, m_logicHolderPath);
        v("m_hand", m_hand);
        v("m_startSketchPoint", m_startSketchPoint);
        v("m_zoomAnimator", m_zoomAnimator);
        v("m_zoomInTrigger", m_zoomInTrigger);
        v("m_zoomoutTrigger", m_zoomoutTrigger);
        v("m_zoomInTime", m_zoomInTime);
        v("m_zoomOutToSignDelay", m_zoomOutToSignDelay);
        v("m_successThreshold", m_successThreshold);
        v("m_signature", m_signature);
        v("m_signatureTrigger", m_signatureTrigger);
        v("m_signAnimationTime", m_signAnimationTime);
        v("m_paintFadeOut", m_paintFadeOut);
        v("m_jackSignSFX", m_jackSignSFX);
        v("m_erasingSFX", m_erasingSFX);
        v("m_tearPaperSFX", m_tearPaperSFX);
        v("m_crumpledPaperSound", m_crumpledPaperSound);
        v("m_envelopeMoveInSound", m_envelopeMoveInSound);
        v("m_localizationItems", m_localizationItems);
        v("m_clickMask", m_clickMask);
        v("m_tearPaperDelay", m_tearPaperDelay);
        v("m_blackMask", m_blackMask);
        v("m_blackMaskStartDelay", m_blackMaskStartDelay);
        v("m_blackMaskFadeTime", m_blackMaskFadeTime);
        v("m_letterPaper", m_letterPaper);
        v("m_letterContent", m_letterContent);
        v("m_secondLetterContent", m_secondLetterContent);
        v("m_envelope", m_envelope);
        v("m_sealingEnvelope", m_sealingEnvelope);
        v("m_jackLetterErasing", m_jackLetterErasing);
        v("m_envelopeAnimation", m_envelopeAnimation);
    }
    static void Bind(Platform::BindTable& b) { PuzzlePaintBase::Bind(b); }

protected:
    void OnDestroy() override;

private:
    void TickFlowFSM();
    void EnterPhase(JackLetterFlowState phase);
    void TickPaintFSM();
    void WalkOnAfter(float seconds);
    // A completion that walks on only while the flow is still in the phase that armed it.
    std::function<void()> WalkOnWhileIn(JackLetterFlowState phase);
    void Unregister();

    Orvane::FiniteState<JackLetterFlowState> m_flowState{JackLetterFlowState::Unknown};
    Orvane::FiniteState<JackLetterPaintingState> m_paintState{JackLetterPaintingState::Unknown};
    bool m_isBrushDown = false, m_isBrushUp = false;
    std::shared_ptr<Platform::Texture2D> m_textureCache;
    std::shared_ptr<Platform::Texture2D> m_letterTexture;
    std::string m_logicHolderPath;
    Platform::Delegate<void()> m_tick;
    bool m_registered = false;
    // Counts walks so that a timed walk armed in an earlier phase does not move a later one.
    int m_phaseSerial = 0;
};

}  // namespace Tovasi::Puzzles
