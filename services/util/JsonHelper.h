#pragma once

#include <string>
#include <vector>

#include "platform/serial/Json.h"

namespace Tovasi {

// Arrays through the field-name JSON utility, wrapped in an object with one member "Items".
struct JsonHelper {
    template <class T>
    struct Wrapper {
        std::vector<T> Items;
        template <class V>
        void Reflect(V& v) {
            v("Items", Items);
        }
    };
    template <class T>
    static std::string ToJson(const std::vector<T>& array, bool prettyPrint = false) {
        Wrapper<T> w{array};
        return Platform::JsonUtility::ToJson(w, prettyPrint);
    }
    template <class T>
    static std::vector<T> FromJson(const std::string& json) {
        return Platform::JsonUtility::FromJson<Wrapper<T>>(json).Items;
    }
};

}  // namespace Tovasi
