#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace Tovasi::Audio {

// A most-recently-used list of clips: the least recently played one beyond the capacity is
// dropped and its audio data released, unless a track still plays it.
class ZEBAudioUnload {
public:
    using InUse = std::function<bool(const Platform::AudioClip&)>;

    explicit ZEBAudioUnload(int capacity, InUse inUse = {}) : audioClipCapacity(capacity), m_inUse(std::move(inUse)) {}

    void PushClipAndHandleUnload(const std::shared_ptr<Platform::AudioClip>& clip);
    const std::vector<std::shared_ptr<Platform::AudioClip>>& Clips() const { return m_toUnloadAudioList; }
    void SetInUse(InUse inUse) { m_inUse = std::move(inUse); }

    int audioClipCapacity;

private:
    std::vector<std::shared_ptr<Platform::AudioClip>> m_toUnloadAudioList;
    InUse m_inUse;
};

}  // namespace Tovasi::Audio
