#pragma once

#include <memory>
#include <string>

#include "framework/core/AssetUtil.h"
#include "platform/core/Reset.h"
#include "platform/core/TypeName.h"

namespace Orvane {

namespace detail {
// The held asset of one singleton type, dropped by a platform reset.
template <class T>
struct HeldAsset {
    static inline std::shared_ptr<T> value;
    static void EnsureReset() {
        static bool registered = [] {
            Platform::RegisterReset([] { value.reset(); });
            return true;
        }();
        (void)registered;
    }
};
}  // namespace detail

// An authored settings asset loaded by the path its class names, or class defaults.
template <class T>
class AssetSingleton : public Platform::Asset {
public:
    virtual std::string AssetPath() const = 0;

    static T* I() {
        auto& held = detail::HeldAsset<T>::value;
        if (held && held->IsAlive()) return held.get();
        detail::HeldAsset<T>::EnsureReset();
        T probe;  // only to learn the path
        held = AssetUtil::LoadOrCreateAsset<T>(probe.AssetPath());
        return held.get();
    }
    static void Load() { I(); }
    static void Unload() { detail::HeldAsset<T>::value.reset(); }

protected:
    AssetSingleton() = default;
};

// A framework settings asset at "Settings/" + its short class name.
template <class T>
class OrvaneAssetSingleton : public Platform::Asset {
public:
    static T* I() {
        auto& held = detail::HeldAsset<T>::value;
        if (held && held->IsAlive()) return held.get();
        detail::HeldAsset<T>::EnsureReset();
        held = AssetUtil::LoadOrCreateAsset<T>("Settings/" + Platform::TypeShortName<T>());
        return held.get();
    }
    static void Load() { I(); }
    static void Unload() { detail::HeldAsset<T>::value.reset(); }

protected:
    OrvaneAssetSingleton() = default;
};

// An asset of the authoring tool's project folder; a player build has none.
template <class T>
class EditorAssetSingleton : public Platform::Asset {
public:
    virtual std::string AssetPath() const { return "Assets/ExternalResources/Settings/"; }
    static T* I() { return nullptr; }
    static void Load() { I(); }
    static void Unload() {}
};

}  // namespace Orvane
