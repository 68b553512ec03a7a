/*
 * Picks a random sound name from an authored group; the empty check comes first because there is
 * no valid index to draw.
 */
#include "services/audio/ZEBSoundGroup.h"

#include "platform/random/Random.h"

namespace Tovasi::Audio {

std::optional<std::string> ZEBSoundGroup::RandomGet() const {
    if (Members.empty()) return std::nullopt;
    return Members[static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(Members.size())))].Name;
}

PLATFORM_REGISTER_ASSET(ZEBSoundGroup)

}  // namespace Tovasi::Audio
