#include "services/audio/ZEBAudioUnload.h"

#include <algorithm>

namespace Tovasi::Audio {

void ZEBAudioUnload::PushClipAndHandleUnload(const std::shared_ptr<Platform::AudioClip>& clip) {
    if (!clip) return;
    auto& list = m_toUnloadAudioList;
    auto it = std::find(list.begin(), list.end(), clip);
    if (it != list.end()) list.erase(it);
    list.push_back(clip);
    if (static_cast<int>(list.size()) <= audioClipCapacity) return;
    std::shared_ptr<Platform::AudioClip> oldest = list.front();
    list.erase(list.begin());
    // Releasing the data of a clip that still sounds would cut it off (or break its resume):
    // the list only forgets it, and a later push of it gets another turn.
    if (m_inUse && m_inUse(*oldest)) return;
    if (oldest->LoadState() == Platform::AudioDataLoadState::Loaded) oldest->UnloadAudioData();
}

}  // namespace Tovasi::Audio
