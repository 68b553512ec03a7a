/*
 * Keeps a table from enumeration values to object templates, filled by Load at once or by
 * LoadAsync one template at a time, and read by Get. A derived class must set m_root before either
 * load.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "framework/resources/ResourceUnit.h"
#include "framework/util/EnumHelper.h"
#include "platform/resources/Resources.h"
#include "platform/routines/Routine.h"

namespace Orvane {

// One object template per value of the enumeration T, at root + "/" + the value's name.
template <class T>
class BaseResource {
public:
    virtual ~BaseResource() = default;

    void Load() {
        m_table.clear();
        for (const auto& e : EnumHelper::Entries<T>())
            m_table[e.Value] = Platform::Resources::Load<Platform::Prefab>(m_root + "/" + e.Name);
    }
    // Until the callback, Get finds only the values already reached. The object must outlive the
    // routine, which writes to m_table after each wait.
    Platform::Routine LoadAsync(std::function<void()> callback) {
        m_table.clear();
        for (const auto& e : EnumHelper::Entries<T>()) {
            auto request = Platform::Resources::LoadAsync<Platform::Prefab>(m_root + "/" + e.Name);
            co_await request;
            m_table[e.Value] = request->template As<Platform::Prefab>();
        }
        if (callback) callback();
        co_await Platform::NextFrame{};
    }
    // A value that is not in the table gives null, so callers must check.
    std::shared_ptr<Platform::Prefab> Get(T value) const {
        auto it = m_table.find(value);
        return it == m_table.end() ? nullptr : it->second;
    }
    void Clear() { m_table.clear(); }

protected:
    std::string m_root;

private:
    std::map<T, std::shared_ptr<Platform::Prefab>> m_table;
};

}  // namespace Orvane
