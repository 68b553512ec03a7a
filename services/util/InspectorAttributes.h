#pragma once

#include <string>

#include "platform/core/Component.h"

namespace Tovasi {

// Marks a field as usable only while the named boolean member of the same object is true
// (hidden instead of disabled when `Hidden`). Read by the authoring tool only.
struct ConditionAttribute {
    std::string ConditionBoolean;
    bool Hidden = false;
    explicit ConditionAttribute(std::string conditionBoolean) : ConditionBoolean(std::move(conditionBoolean)) {}
    ConditionAttribute(std::string conditionBoolean, bool hideInInspector)
        : ConditionBoolean(std::move(conditionBoolean)), Hidden(hideInInspector) {}
};

// A note shown with a field in the authoring tool.
struct InfoAttribute {
    std::string comment;
    std::string tooltip;
    InfoAttribute(std::string c, std::string t) : comment(std::move(c)), tooltip(std::move(t)) {}
};

// An empty component that carries InfoAttribute notes on an object.
class InfoDrawer : public Platform::Behaviour {
public:
    int thisIsADummy = 0;
    template <class V>
    void Reflect(V& v) {
        v("thisIsADummy", thisIsADummy);
    }
};

}  // namespace Tovasi
