#pragma once

#include <string>

namespace Tovasi {

// The common payload of puzzle events: one float, one int and one string.
struct Parameter {
    float FloatParam = 0;
    int IntParam = 0;
    std::string StrParam;

    virtual ~Parameter() = default;

    template <class V>
    void Reflect(V& v) {
        v("FloatParam", FloatParam);
        v("IntParam", IntParam);
        v("StrParam", StrParam);
    }
};

}  // namespace Tovasi
