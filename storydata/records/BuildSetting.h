/*
 * Describes a build as one asset: its environment, version text and feature switches, filled
 * through Reflect.
 */
#pragma once

#include <string>

#include "platform/resources/Resources.h"
#include "platform/serial/Reflect.h"

namespace Tovasi {

enum class BuildEnvironment { Release = 0, Test = 1, Develop = 2, Demo = 3, Strovi = 4 };
PLATFORM_ENUM(BuildEnvironment, Release, Test, Develop, Demo, Strovi)

// Environment and feature flags of the build.
class BuildSetting : public Platform::Asset {
public:
    // The default is Develop, not the zero value Release, so a setting built without loaded data
    // counts as a development build.
    BuildEnvironment Environment = BuildEnvironment::Develop;
    bool IsBelvoran = true;
    std::string VersionText;
    bool IsShowDebugUI = false;
    bool IsAchievement = false;
    bool IsShowDLC = true;

    template <class V>
    void Reflect(V& v) {
        v("Environment", Environment);
        v("IsBelvoran", IsBelvoran);
        v("VersionText", VersionText);
        v("IsShowDebugUI", IsShowDebugUI);
        v("IsAchievement", IsAchievement);
        v("IsShowDLC", IsShowDLC);
    }
};

}  // namespace Tovasi
