#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/serial/Reflect.h"

namespace Tovasi::Panoramics {

struct BlackboardContent {
    std::string Key;
    Platform::Ref<Platform::Component> Value;  // "Path:Type" in the scene
    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
        v("Value", Value);
    }
};

struct BlackboardContentStr {
    std::string Key;
    std::string Value;
    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
        v("Value", Value);
    }
};

struct BlackboardEvents {
    std::string Key;
    Platform::Event<> Value;
    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
        v("Value", Value);
    }
};

// The scene references a street character's graph names by key: performers, gaze trackers,
// strings and events.
class StreetNPCBlackboard {
public:
    std::vector<BlackboardContent> Contents;
    std::vector<BlackboardContentStr> ContentsStr;
    std::vector<BlackboardEvents> ContentsEvent;

    void Init();
    bool IsInit() const { return m_init; }
    // The object under the key when it is a T; none for another type. A missing key is a
    // content error: logged, none.
    template <class T>
    T* Get(const std::string& key) const {
        return dynamic_cast<T*>(GetObject(key));
    }
    Platform::Component* GetObject(const std::string& key) const;
    // "" for an empty key; a missing key is logged and gives "".
    std::string GetString(const std::string& key) const;
    // None for a missing key (logged).
    Platform::Event<>* GetEvent(const std::string& key);

    template <class V>
    void Reflect(V& v) {
        v("Contents", Contents);
        v("ContentsStr", ContentsStr);
        v("ContentsEvent", ContentsEvent);
    }

private:
    void CheckInit() const;
    std::map<std::string, size_t> m_contentsMap;  // index into Contents
    std::map<std::string, std::string> m_contentsMapStr;
    std::map<std::string, Platform::Event<>*> m_contentsMapEvent;
    bool m_init = false;
};

}  // namespace Tovasi::Panoramics
