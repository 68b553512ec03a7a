#pragma once

#include <functional>
#include <string>

#include "puzzles/drag/PuzzleDragTypes.h"
#include "services/util/HitTrigger.h"

namespace Tovasi::Puzzles {

class PuzzleDragableItem;

// A drop zone: reports draggable items entering and leaving it to the drag puzzle, which takes
// it as the active target when the item's tag is the zone's target tag.
class PuzzleTrigger : public HitTrigger {
public:
    std::string TargetItemTag;
    std::function<void(PuzzleDragableItem*, PuzzleTrigger*)> SetActiveTriggerEvent = [](PuzzleDragableItem*,
                                                                                        PuzzleTrigger*) {};
    std::function<void(PuzzleTrigger*)> ResetActiveTriggerEvent = [](PuzzleTrigger*) {};

    void OnTrigger() { m_onTrigger.Invoke(); }
    void OnTrigger(const Parameter* param) {
        if (param) m_onTriggerParam.Invoke(*param);
    }
    Platform::Event<>& OnTriggerEvent() { return m_onTrigger; }
    void TriggerEnter(Platform::Collider2D* other);
    void TriggerExit(Platform::Collider2D* other);

    template <class V>
    void Reflect(V& v) {
        HitTrigger::Reflect(v);
        v("TargetItemTag", TargetItemTag);
        v("m_onTrigger", m_onTrigger);
        v("m_onTriggerParam", m_onTriggerParam);
    }
    static void Bind(Platform::BindTable& b) {
        HitTrigger::Bind(b);
        b("OnTrigger", static_cast<void (PuzzleTrigger::*)()>(&PuzzleTrigger::OnTrigger));
    }

protected:
    void Awake() override;

private:
    Platform::Event<> m_onTrigger;
    PuzzleEvent m_onTriggerParam;
};

}  // namespace Tovasi::Puzzles
