#pragma once

#include <memory>

#include "platform/core/Object.h"
#include "platform/core/Reset.h"

namespace Orvane {

// A plain object created on first use of I(). A class with a private constructor befriends
// Singleton<T>.
template <class T>
class Singleton : public Platform::Trackable {
public:
    static T* I() {
        if (!m_instance) m_instance = CreateInstance();
        return m_instance.get();
    }

protected:
    Singleton() = default;

private:
    static std::unique_ptr<T> CreateInstance() {
        static bool registered = [] {
            Platform::RegisterReset([] { m_instance.reset(); });
            return true;
        }();
        (void)registered;
        return std::unique_ptr<T>(new T());
    }
    static inline std::unique_ptr<T> m_instance;
};

}  // namespace Orvane
