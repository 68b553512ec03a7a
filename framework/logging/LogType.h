#pragma once

namespace Orvane {

// The logger's channel numbers.
struct LogType {
    static constexpr int DefaultFilter = 90000;
    static constexpr int ExceptionFilter = 90001;
    static constexpr int AssetBundle = 10000;
    static constexpr int Resource = 10001;
};

}  // namespace Orvane
