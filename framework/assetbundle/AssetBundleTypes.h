#pragma once

#include <cstdint>

#include "platform/serial/Reflect.h"

namespace Orvane::AssetBundle {

// Where bundles come from.
enum class AssetBundleLoadType : int32_t { Simulate = 0, Streaming = 1, Network = 2 };
PLATFORM_ENUM(AssetBundleLoadType, Simulate, Streaming, Network)

// The download stage a bundle belongs to; a stage includes the earlier ones.
enum class AssetBundlePackageType : int32_t { Initial = 0, FirstDownload = 1, Remain = 2 };
PLATFORM_ENUM(AssetBundlePackageType, Initial, FirstDownload, Remain)

}  // namespace Orvane::AssetBundle
