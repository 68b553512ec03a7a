#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/render/Texture.h"
#include "platform/resources/Resources.h"

namespace Tovasi::Puzzles {

// One painting texture by key: where it lies and its size.
struct PaintSetting {
    std::string Key;
    std::string TexturePath;
    Platform::Vector2 Size;

    std::shared_ptr<Platform::Texture2D> LoadTexture() const;
    float AspectRatio() const { return Size.x != 0 ? Size.y / Size.x : 0; }

    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
        v("TexturePath", TexturePath);
        v("Size", Size);
    }
};

// The registry of painting textures the puzzle manager holds.
class PuzzlePaintSettings : public Platform::Asset {
public:
    std::vector<PaintSetting> PaintingTextures;

    // The setting of a key; a key not in the table is logged and answers null.
    const PaintSetting* Get(const std::string& key);

    // The registry in use; installed by the owner of the puzzle manager's settings.
    static std::shared_ptr<PuzzlePaintSettings>& Current();

    template <class V>
    void Reflect(V& v) {
        v("PaintingTextures", PaintingTextures);
    }

private:
    std::map<std::string, size_t> m_textureMap;
};

// A painting texture named by key.
struct PaintTexture {
    std::string Key;
    const PaintSetting* Setting() const;

    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
    }
};

}  // namespace Tovasi::Puzzles
