/*
 * Fills a name-to-sprite table from the image files below one content folder, including its
 * subfolders. Load empties the table first, so a refused or absent folder leaves it empty.
 */
#include "framework/resources/SpriteResource.h"

#include <algorithm>
#include <filesystem>

#include "platform/log/Log.h"
#include "platform/resources/Resources.h"

namespace fs = std::filesystem;

namespace Orvane {

void SpriteResource::Load() {
    m_sprites.clear();
    // An empty root skips this check and means the whole Resources folder.
    if (!m_root.empty() && !Platform::Resources::IsSafePath(m_root)) {
        Platform::Log::Error("[SpriteResource] refused folder outside the content folder: " + m_root);
        return;
    }
    const fs::path base = fs::path(Platform::Resources::ContentRoot()) / "Resources";
    const fs::path folder = base / m_root;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string ext = it->path().extension().string();
        // The comparison is case-sensitive: a file ending in .PNG is passed over.
        if (it->is_regular_file() && (ext == ".png" || ext == ".jpg" || ext == ".jpeg")) files.push_back(it->path());
    }
    // Directory order is unspecified; sorting makes the sprite kept for a duplicate name the same
    // on every run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        // For root "icons", the file icons/a/sword.png gives the path "icons/a/sword" and the name
        // "sword".
        const std::string resourcePath = f.lexically_relative(base).replace_extension().generic_string();
        const std::string name = f.stem().string();
        if (m_sprites.count(name)) {
            Platform::Log::Error("[SpriteResource] Duplicate sprite name '" + name + "' in '" + m_root +
                                 "'; keeping the first, skipping " + resourcePath);
            continue;
        }
        // A failed load leaves the name free for a later file.
        if (auto sprite = Platform::Resources::Load<Platform::Sprite>(resourcePath)) m_sprites[name] = sprite;
    }
}

std::shared_ptr<Platform::Sprite> SpriteResource::Get(const std::string& name) const {
    auto it = m_sprites.find(name);
    return it == m_sprites.end() ? nullptr : it->second;
}

}  // namespace Orvane
