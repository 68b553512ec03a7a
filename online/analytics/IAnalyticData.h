#pragma once

#include <string>

namespace Tovasi::Analytics {

// A record the game reports: turns itself into the text sent as the event's value.
class IAnalyticData {
public:
    virtual ~IAnalyticData() = default;
    virtual std::string GetDataJson() const = 0;
};

}  // namespace Tovasi::Analytics
