#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Vector.h"
#include "platform/tween/Tween.h"
#include "puzzles/core/PuzzleBase.h"
#include "puzzles/drag/PuzzleDragTypes.h"
#include "puzzles/drag/PuzzleResultChecker.h"

namespace Platform {
class Canvas;
class Transform;
}  // namespace Platform

namespace Tovasi::Puzzles {

class PuzzleDragableItem;
class PuzzleTrigger;

// What the drag puzzle keeps of one registered item: its home and its running tweens.
struct PuzzleDragItemData {
    virtual ~PuzzleDragItemData() = default;
    Platform::Ref<Platform::Transform> m_transformCache;
    Platform::Vector3 m_originPosition;
    Platform::Vector3 m_originScale{1, 1, 1};
    Platform::TweenPtr m_backTween;
    Platform::TweenPtr m_scaleTween;
    Platform::Ref<Platform::Transform> m_originParent;
    bool m_isLifted = false;
    int m_siblingIndex = 0;
};
struct KitchenItemData : PuzzleDragItemData {};

// The base of drag-and-drop puzzles: items under it are lifted when pressed, follow the pointer,
// and jump home when released; a release over a drop zone of the item's tag counts as correct,
// and the result checker ends the puzzle once every final zone has received its item.
class PuzzleDragHandler : public PuzzleBase {
public:
    static inline const std::string FOREGROUND_LAYER = "PuzzleForeground";
    static constexpr int FOREGROUND_ORDER = 255;

    // Plays a one-shot sound by key; the audio manager unless a test or tool replaces it.
    static inline std::function<void(const std::string&)> PlayOneShot;

    // Called after each correct release.
    std::function<void(PuzzleDragableItem*)> OnItemCorrect = [](PuzzleDragableItem*) {};

    bool Register(PuzzleDragableItem* item);
    virtual void HoldItem(PuzzleDragableItem* item);
    virtual void ReleaseItem(PuzzleDragableItem* item, std::function<void()> onAnimComplete);
    void SetActiveTrigger(PuzzleDragableItem* item, PuzzleTrigger* trigger);
    void ResetActiveTrigger(PuzzleTrigger* trigger);
    void PlayItemSFX(const std::string& itemTag, DragSFXType type);
    void SetItemLayerForeground(PuzzleDragItemData& itemData);
    void ResetItemLayer(PuzzleDragItemData& itemData);
    Platform::Canvas* m_foregroundCanvas();

    PuzzleTrigger* ActiveTrigger() const { return m_activeTrigger.Get(); }
    PuzzleResultChecker& ResultChecker() { return m_resultChecker; }
    PuzzleDragItemData* ItemData(PuzzleDragableItem* item);
    MoveBackParameter& MoveBack() { return m_moveBackParam; }
    void SetSfxInfos(std::vector<PuzzleDragSFXInfo> infos) { m_sfxInfos = std::move(infos); }

    template <class V>
    void Reflect(V& v) {
        PuzzleBase::Reflect(v);
        v("m_duration", m_duration);
        v("m_Scaling", m_Scaling);
        v("m_easeCurve", m_easeCurve);
        v("m_moveBackParam", m_moveBackParam);
        v("m_backEase", m_backEase);
        v("m_resultChecker", m_resultChecker);
        v("onAwake", onAwake);
        v("m_sfxInfos", m_sfxInfos);
    }
    static void Bind(Platform::BindTable& b) { PuzzleBase::Bind(b); }

protected:
    void Awake() override;
    // The first frame the puzzle is shown: the items' places at that moment become their homes.
    void Start() override;

private:
    struct LayerEntry {
        Platform::Ref<Platform::Component> target;
        LayerData data;
    };
    static void Remember(std::unordered_map<Platform::Component*, LayerEntry>& map, Platform::Component* c);

    Platform::Ref<Platform::Canvas> _foregroundCanvas;
    std::unordered_map<PuzzleDragableItem*, std::unique_ptr<PuzzleDragItemData>> m_itemDataMap;
    std::unordered_map<Platform::Component*, LayerEntry> m_rendererLayerMap;
    std::unordered_map<Platform::Component*, LayerEntry> m_canvasLayerMap;
    Platform::Ref<PuzzleTrigger> m_activeTrigger;
    float m_duration = 0.5f;
    float m_Scaling = 1.1f;
    Platform::Ease m_easeCurve = Platform::Ease::OutBounce;
    MoveBackParameter m_moveBackParam;
    Platform::Ease m_backEase = Platform::Ease::OutSine;
    PuzzleResultChecker m_resultChecker;
    Platform::Event<> onAwake;
    std::vector<PuzzleDragSFXInfo> m_sfxInfos;
};

}  // namespace Tovasi::Puzzles
