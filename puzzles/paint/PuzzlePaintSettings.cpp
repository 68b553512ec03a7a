/*
 * Looks up painting textures by key in one shared registry. A PaintTexture holds just its key and
 * asks the current registry for the matching entry, whose path is loaded on request. Until an
 * owner installs a registry through Current, a lookup logs an error and gives null.
 */
#include "puzzles/paint/PuzzlePaintSettings.h"

#include "platform/core/Reset.h"
#include "platform/log/Log.h"
#include "platform/serial/Register.h"

PLATFORM_REGISTER_ASSET(Tovasi::Puzzles::PuzzlePaintSettings)

namespace Tovasi::Puzzles {

std::shared_ptr<Platform::Texture2D> PaintSetting::LoadTexture() const {
    return Platform::Resources::Load<Platform::Texture2D>(TexturePath);
}

std::shared_ptr<PuzzlePaintSettings>& PuzzlePaintSettings::Current() {
    static std::shared_ptr<PuzzlePaintSettings> current;
    // The static initialiser runs once, so repeated calls register a single reset callback.
    static const bool registered = [] {
        Platform::RegisterReset([] { current = nullptr; });
        return true;
    }();
    (void)registered;
    return current;
}

const PaintSetting* PuzzlePaintSettings::Get(const std::string& key) {
    if (m_textureMap.size() != PaintingTextures.size()) {
        m_textureMap.clear();
        // For duplicate keys emplace keeps the first index.
        for (size_t i = 0; i < PaintingTextures.size(); ++i) m_textureMap.emplace(PaintingTextures[i].Key, i);
    }
    auto it = m_textureMap.find(key);
    if (it == m_textureMap.end() || it->second >= PaintingTextures.size()) {
        Platform::Log::Error("Painting texture not found: " + key);
        return nullptr;
    }
    // Points into the vector, so it holds only until PaintingTextures changes.
    return &PaintingTextures[it->second];
}

const PaintSetting* PaintTexture::Setting() const {
    std::shared_ptr<PuzzlePaintSettings> settings = PuzzlePaintSettings::Current();
    if (!settings) {
        Platform::Log::Error("Painting textures are not loaded: " + Key);
        return nullptr;
    }
    return settings->Get(Key);
}

}  // namespace Tovasi::Puzzles
