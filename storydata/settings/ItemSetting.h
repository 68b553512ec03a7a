#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/resources/Resources.h"
#include "platform/serial/Reflect.h"

namespace Platform {
class Sprite;
}

namespace Tovasi {

// How a gained item is presented.
enum class ItemGettingType { None = 0, OnlyIcon = 1, DescPage = 2, CloseUp = 3 };
PLATFORM_ENUM(ItemGettingType, None, OnlyIcon, DescPage, CloseUp)
// What a tap on an owned item in the notebook does.
enum class ItemClickType { None = 0, OS = 1, DescPage = 2 };
PLATFORM_ENUM(ItemClickType, None, OS, DescPage)
// When the delivery of a gained item counts as over for the story.
enum class ItemEndType { None = 0, MoveStart = 1, MoveEnd = 2 };
PLATFORM_ENUM(ItemEndType, None, MoveStart, MoveEnd)

// A picture that carries writing, in one language.
struct ItemLanguageInfo {
    std::string Key;   // language key
    std::string Path;  // resource path of a texture
    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
        v("Path", Path);
    }
};

// One item the story can hand out.
struct ItemInfo {
    std::string Key;
    ItemGettingType GettingType = ItemGettingType::None;
    ItemClickType ClickType = ItemClickType::None;
    ItemEndType EndType = ItemEndType::None;
    std::string MainImage;  // resource path of the item's picture
    std::vector<ItemLanguageInfo> SubImages;
    float Angle = 0;
    float Scale = 1;
    Platform::Vector2 Offset;
    std::string GetItemSound;
    std::string MoveItemSound;
    std::string CheckItemSound;

    // The path of the picture for a language; empty when the item has none for it.
    std::string GetSubImage(const std::string& language) const {
        const ItemLanguageInfo* info = GetLanguageInfo(language);
        return info ? info->Path : std::string();
    }
    const ItemLanguageInfo* GetLanguageInfo(const std::string& language) const {
        for (const ItemLanguageInfo& info : SubImages)
            if (info.Key == language) return &info;
        return nullptr;
    }
    // The main picture, loaded on first use; none when the path names no sprite.
    std::shared_ptr<Platform::Sprite> MainSprite() const;

    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
        v("GettingType", GettingType);
        v("ClickType", ClickType);
        v("EndType", EndType);
        v("MainImage", MainImage);
        v("SubImages", SubImages);
        v("Angle", Angle);
        v("Scale", Scale);
        v("Offset", Offset);
        v("GetItemSound", GetItemSound);
        v("MoveItemSound", MoveItemSound);
        v("CheckItemSound", CheckItemSound);
    }

private:
    mutable std::shared_ptr<Platform::Sprite> m_mainSprite;
    mutable bool m_mainLoaded = false;
};

class ItemSetting : public Platform::Asset {
public:
    std::vector<ItemInfo> Infos;
    template <class V>
    void Reflect(V& v) {
        v("Infos", Infos);
    }
};

}  // namespace Tovasi
