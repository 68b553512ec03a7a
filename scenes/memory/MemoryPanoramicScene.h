#pragma once

#include <vector>

#include "scenes/memory/MemoryNPC.h"
#include "scenes/memory/MemorySequence.h"
#include "scenes/panoramic/PanoramicScene.h"

namespace Tovasi::Panoramics {

// A panoramic scene whose characters each replay a memory when tapped; once every necessary
// character's memory has played it plays its closing timeline, and when the next switch
// unloads it, it tells the story that it is over.
class MemoryPanoramicScene : public PanoramicScene {
public:
    MemorySequence OnComplete;

    void SetNPCClicked(MemoryNPC* npc);
    void SetNPCCompleted(MemoryNPC* npc);
    void CheckAllNPCClicked();
    void CheckAllNPCComplete();
    bool IsComplete() const { return m_isComplete; }

    template <class V>
    void Reflect(V& v) {
        PanoramicScene::Reflect(v);
        v("m_necessaryMemNPCs", m_necessaryMemNPCs);
        v("OnComplete", OnComplete);
    }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    int IndexOf(const MemoryNPC* npc) const;

    std::vector<Platform::Ref<MemoryNPC>> m_necessaryMemNPCs;
    std::vector<bool> m_isClickedCheckList;
    std::vector<bool> m_isCompletedCheckList;
    bool m_isComplete = false;
};

}  // namespace Tovasi::Panoramics
