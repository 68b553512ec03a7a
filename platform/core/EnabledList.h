#pragma once

#include <algorithm>
#include <vector>

#include "platform/core/Reset.h"

namespace Platform {

// The enabled components of one type, in the order they were enabled, kept by their own
// OnEnable and OnDisable (and destructor): a frame finds them without walking the scenes.
template <class T>
class EnabledList {
public:
    static const std::vector<T*>& Items() { return List(); }
    static void Add(T* item) {
        auto& l = List();
        if (std::find(l.begin(), l.end(), item) == l.end()) l.push_back(item);
    }
    static void Remove(T* item) { std::erase(List(), item); }

private:
    static std::vector<T*>& List() {
        static std::vector<T*>* list = [] {
            auto* l = new std::vector<T*>();
            RegisterReset([l] { l->clear(); });
            return l;
        }();
        return *list;
    }
};

}  // namespace Platform
