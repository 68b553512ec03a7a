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
    static bool Live() { return value && value->IsAlive(); }
    static void EnsureReset() {
        static bool registered = [] {
            Platform::RegisterReset([] { value.reset(); });
            return true;
        }();
        (void)registered;
    }
};
}  // namespace detail

// An authored settings asset loaded by the path its class names, or an instance with the
// class defaults when the resources hold none.
template <class T>
class AssetSingleton : public Platform::Asset {
public:
    // The resource path of the asset ("Settings/ResolutionSettings").
    virtual std::string AssetPath() const = 0;

    static T* I() {
        if (detail::HeldAsset<T>::Live()) return detail::HeldAsset<T>::value.get();
        detail::HeldAsset<T>::EnsureReset();
        T probe;  // a throw-away instance, only to learn the path
        detail::HeldAsset<T>::value = probe.CreateInstance();
        return detail::HeldAsset<T>::value.get();
    }
    static void Load() { I(); }
    // Drops the held reference; the asset itself stays (the resource cache may hold it).
    static void Unload() { detail::HeldAsset<T>::value.reset(); }

protected:
    AssetSingleton() = default;

private:
    std::shared_ptr<T> CreateInstance() const { return AssetUtil::LoadOrCreateAsset<T>(AssetPath()); }
};

// A framework settings asset at "Settings/" + its short class name.
template <class T>
class OrvaneAssetSingleton : public Platform::Asset {
public:
    static T* I() {
        if (detail::HeldAsset<T>::Live()) return detail::HeldAsset<T>::value.get();
        detail::HeldAsset<T>::EnsureReset();
        T probe;  // made as for the other asset singletons, although the path does not need it
        detail::HeldAsset<T>::value = probe.CreateInstance();
        return detail::HeldAsset<T>::value.get();
    }
    static void Load() { I(); }
    static void Unload() { detail::HeldAsset<T>::value.reset(); }

protected:
    OrvaneAssetSingleton() = default;

private:
    std::shared_ptr<T> CreateInstance() const {
        return AssetUtil::LoadOrCreateAsset<T>("Settings/" + Platform::TypeShortName<T>());
    }
};

// An asset of the authoring tool's project folder. A player build has no such folder, so
// I() is always null.
template <class T>
class EditorAssetSingleton : public Platform::Asset {
public:
    EditorAssetSingleton() = default;

    virtual std::string AssetPath() const { return "Assets/ExternalResources/Settings/"; }

    static T* I() {
        if (detail::HeldAsset<T>::Live()) return detail::HeldAsset<T>::value.get();
        detail::HeldAsset<T>::EnsureReset();
        T probe;
        detail::HeldAsset<T>::value = probe.LoadInstance();
        return detail::HeldAsset<T>::value.get();
    }
    static void Load() { I(); }
    static void Unload() { detail::HeldAsset<T>::value.reset(); }

private:
    // Only the authoring tool can read its project folder.
    std::shared_ptr<T> LoadInstance() const { return nullptr; }
};

}  // namespace Orvane
