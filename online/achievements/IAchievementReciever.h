#pragma once

#include <string>

namespace Tovasi::Achievement {

// Where granted achievements go: a platform's achievement service, or the in-memory stand-in.
class IAchievementReciever {
public:
    virtual ~IAchievementReciever() = default;
    // Marks the achievement granted; true when the back end knows the key.
    virtual bool Set(const std::string& key) = 0;
    // Clears every achievement; true.
    virtual bool Reset() = 0;
    // isTrigger: whether the achievement is granted (false for an unknown key); the result is
    // whether the key is known.
    virtual bool Get(const std::string& key, bool& isTrigger) = 0;
};

}  // namespace Tovasi::Achievement
