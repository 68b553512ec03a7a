#include <gtest/gtest.h>

#include "framework/logging/LoggerSettings.h"
#include "framework/util/ReflectionHelper.h"
#include "platform/core/Reset.h"
#include "platform/physics/Physics2D.h"
#include "platform/ui/Selectable.h"

namespace {

struct PlainRecord {
    int Value = 0;
    template <class V>
    void Reflect(V& v) {
        v("Value", Value);
    }
};

// Every registry that knows types by name answers: records registered here, component types
// and settings asset types, by full name (with or without module) and by short name.
TEST(ReflectionHelperTest, GetTypeFindsEveryRegisteredType) {
    using Orvane::ReflectionHelper;
    ReflectionHelper::Register<PlainRecord>("tests");
    struct Case {
        const char* name;
        std::type_index type;
    } cases[] = {
        {"PlainRecord", typeid(PlainRecord)},
        {"Platform.BoxCollider2D", typeid(Platform::BoxCollider2D)},
        {"Button", typeid(Platform::Button)},
        {"Platform.Button, platform", typeid(Platform::Button)},
        {"Orvane.LoggerSettings", typeid(Orvane::LoggerSettings)},
        {"LoggerSettings", typeid(Orvane::LoggerSettings)},
    };
    for (const Case& c : cases) {
        auto t = ReflectionHelper::GetType(c.name);
        ASSERT_TRUE(t.has_value()) << c.name;
        EXPECT_EQ(t->Type, c.type) << c.name;
    }
    for (const char* none : {"NoSuchType", "button", "Platform.Button, orvane", ""})
        EXPECT_FALSE(ReflectionHelper::GetType(none).has_value()) << none;
}

}  // namespace
