#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/render/Sprite.h"

namespace Orvane {

// Every sprite of one folder of the built-in resources, by name.
class SpriteResource {
public:
    explicit SpriteResource(std::string root) : m_root(std::move(root)) {}

    // A second sprite of a name already entered is logged and left out; the first stays.
    void Load();
    std::shared_ptr<Platform::Sprite> Get(const std::string& name) const;
    std::shared_ptr<Platform::Sprite> Get(int id) const { return Get(std::to_string(id)); }
    void Clear() { m_sprites.clear(); }
    size_t Count() const { return m_sprites.size(); }

private:
    std::string m_root;
    std::map<std::string, std::shared_ptr<Platform::Sprite>> m_sprites;
};

}  // namespace Orvane
