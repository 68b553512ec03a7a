/*
 * Turns the authored lists into maps so that graph nodes can look up objects, strings and events
 * by key. Init has to run before any lookup, which otherwise throws, and again after the lists
 * change.
 */
#include "scenes/npc/street/StreetNPCBlackboard.h"

#include <stdexcept>

#include "platform/log/Log.h"

namespace Tovasi::Panoramics {

void StreetNPCBlackboard::Init() {
    m_contentsMap.clear();
    m_contentsMapStr.clear();
    m_contentsMapEvent.clear();
    auto twice = [](const std::string& key) {
        Platform::Log::Error("[StreetNPCBlackboard] key listed twice, the first kept: " + key);
    };
    for (size_t i = 0; i < Contents.size(); ++i)
        if (!m_contentsMap.emplace(Contents[i].Key, i).second) twice(Contents[i].Key);
    for (auto& c : ContentsStr)
        if (!m_contentsMapStr.emplace(c.Key, c.Value).second) twice(c.Key);
    // The map keeps the address of the list's own event, so c must be a reference, and resizing
    // ContentsEvent afterwards leaves these pointers dangling until the next Init. Of two equal
    // keys, emplace keeps the first.
    for (auto& c : ContentsEvent)
        if (!m_contentsMapEvent.emplace(c.Key, &c.Value).second) twice(c.Key);
    m_init = true;
}

void StreetNPCBlackboard::CheckInit() const {
    if (!m_init) throw std::logic_error("Blackboard not initialized");
}

Platform::Component* StreetNPCBlackboard::GetObject(const std::string& key) const {
    CheckInit();
    auto it = m_contentsMap.find(key);
    if (it == m_contentsMap.end()) {
        Platform::Log::Error("[StreetNPCBlackboard] no object under the key: " + key);
        return nullptr;
    }
    // The index is checked again in case Contents has shrunk since Init.
    return it->second < Contents.size() ? Contents[it->second].Value.Get() : nullptr;
}

std::string StreetNPCBlackboard::GetString(const std::string& key) const {
    CheckInit();
    // A node may leave its key blank, so this is not logged as an error.
    if (key.empty()) return "";
    auto it = m_contentsMapStr.find(key);
    if (it == m_contentsMapStr.end()) {
        Platform::Log::Error("[StreetNPCBlackboard] no string under the key: " + key);
        return "";
    }
    return it->second;
}

Platform::Event<>* StreetNPCBlackboard::GetEvent(const std::string& key) {
    CheckInit();
    auto it = m_contentsMapEvent.find(key);
    if (it == m_contentsMapEvent.end()) {
        Platform::Log::Error("[StreetNPCBlackboard] no event under the key: " + key);
        return nullptr;
    }
    return it->second;
}

}  // namespace Tovasi::Panoramics
