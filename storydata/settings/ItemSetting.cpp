/*
 * Fetches an item's picture once and caches the result.
 */
#include "storydata/settings/ItemSetting.h"

#include "platform/render/Sprite.h"

namespace Tovasi {

std::shared_ptr<Platform::Sprite> ItemInfo::MainSprite() const {
    if (!m_mainLoaded) {
        // Set before the load, so a failure is not retried.
        m_mainLoaded = true;
        if (!MainImage.empty()) m_mainSprite = Platform::Resources::Load<Platform::Sprite>(MainImage);
    }
    return m_mainSprite;
}

}  // namespace Tovasi
