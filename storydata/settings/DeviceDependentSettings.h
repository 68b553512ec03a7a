/*
 * Pairs runtime platforms with an input offset and frame rate, and wraps scene names for authored
 * tables. Each Reflect offers its fields to a visitor under string keys.
 */
#pragma once

#include <vector>

#include "platform/device/Application.h"
#include "platform/math/Vector.h"
#include "platform/resources/Resources.h"

namespace Tovasi {

struct DeviceSetting {
    Platform::Vector2 InputOffset{0, 0};
    int TargetFPS = 30;

    // Stands in when no entry matches the running platform.
    static const DeviceSetting& Default() {
        // Built on the first call and kept for the whole run, so the reference stays valid.
        static const DeviceSetting value{};
        return value;
    }

    template <class V>
    void Reflect(V& v) {
        v("InputOffset", InputOffset);
        v("TargetFPS", TargetFPS);
    }
};

// The member Platform hides the namespace of that name, hence the leading :: on its type.
struct DeviceDependent {
    ::Platform::RuntimePlatform Platform = ::Platform::RuntimePlatform::LinuxPlayer;
    DeviceSetting Setting;

    template <class V>
    void Reflect(V& v) {
        v("Platform", Platform);
        v("Setting", Setting);
    }
};

// Per-device settings ("Settings/DeviceDependentSettings").
class DeviceDependentSettings : public Platform::Asset {
public:
    std::vector<DeviceDependent> DeviceSettings;

    template <class V>
    void Reflect(V& v) {
        v("DeviceSettings", DeviceSettings);
    }
};

// A scene named in authored tables; reads as its scene name.
struct SceneField {
    std::string sceneName;

    // The reference points into this object and must not outlive it.
    operator const std::string&() const { return sceneName; }
    void OnBeforeSerialize() {}
    void OnAfterDeserialize() {}

    template <class V>
    void Reflect(V& v) {
        v("sceneName", sceneName);
    }
};

}  // namespace Tovasi
