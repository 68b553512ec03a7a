#pragma once

#include <string>

namespace Orvane {

// Decides, per channel, whether the logger prints and in which colour and size.
class ILoggerSettings {
public:
    virtual ~ILoggerSettings() = default;
    virtual bool IsEnabled(int filter) = 0;
    // The colour value placed into the colour markup.
    virtual std::string GetColorHex(int filter) = 0;
    virtual int GetFontSize() = 0;
};

// In force until an integrator installs real settings: every channel prints, white, size 13,
// and every query warns that no settings were installed.
class EmptyLoggerSettings : public ILoggerSettings {
public:
    EmptyLoggerSettings() = default;
    bool IsEnabled(int filter) override;
    std::string GetColorHex(int filter) override;
    int GetFontSize() override;
};

}  // namespace Orvane
