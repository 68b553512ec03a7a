#pragma once

#include "platform/core/ComponentTypes.h"
#include "platform/serial/Json.h"

namespace Platform {

// Makes a component type known by name to authored scenes and templates, with its fields
// read and written by name.
template <class T>
bool RegisterComponentType() {
    ComponentTypeInfo& info = ComponentTypes::Ensure<T>();
    info.readJson = [](Component& dst, const void* json, void* context) {
        auto* ctx = static_cast<JsonReadContext*>(context);
        const Json& j = *static_cast<const Json*>(json);
        if constexpr (HasReflect<T>) {
            json_detail::ReportUnknownFields(j, static_cast<T&>(dst), ctx, {"type", "enabled"});
            json_detail::ReadVisitor v{j, ctx};
            static_cast<T&>(dst).Reflect(v);
        } else {
            for (auto it = j.begin(); it != j.end(); ++it)
                if (ctx && ctx->reportUnknownFields && it.key() != "type" && it.key() != "enabled")
                    Log::Warning("[Json] unknown field '" + it.key() + "'" + json_detail::Where(ctx) + "; ignored");
        }
    };
    info.writeJson = [](const Component& src, void* json) {
        Json& j = *static_cast<Json*>(json);
        if constexpr (HasReflect<T>) {
            json_detail::WriteVisitor v{j, nullptr};
            const_cast<T&>(static_cast<const T&>(src)).Reflect(v);
        }
    };
    return true;
}

}  // namespace Platform

#define PLATFORM_CONCAT_INNER(a, b) a##b
#define PLATFORM_CONCAT(a, b) PLATFORM_CONCAT_INNER(a, b)
// In a source file: registers a component type for authored content.
#define PLATFORM_REGISTER_COMPONENT(T)                                                      \
    [[maybe_unused]] static const bool PLATFORM_CONCAT(s_registerComponent_, __COUNTER__) = \
        ::Platform::RegisterComponentType<T>();
