#pragma once

#include <functional>
#include <vector>

#include "platform/core/Delegate.h"
#include "platform/serial/Reflect.h"

namespace Platform {

using ObjectRemap = std::function<Object*(Object*)>;

namespace detail {

template <class F>
void CopyField(F& dst, const F& src, const ObjectRemap& remap);

struct FieldCollector {
    std::vector<void*> fields;
    template <class F>
    void operator()(const char*, F& f) {
        fields.push_back(&f);
    }
};

struct FieldAssigner {
    const std::vector<void*>& fields;
    const ObjectRemap& remap;
    size_t index = 0;
    template <class F>
    void operator()(const char*, F& f) {
        CopyField(f, *static_cast<const F*>(fields[index++]), remap);
    }
};

template <class F>
void CopyField(F& dst, const F& src, const ObjectRemap& remap) {
    if constexpr (IsRef<F>::value) {
        // Works where the target type is only declared: the handle knows its engine object.
        Object* target = src.GetObject();
        if (remap && target) {
            if (Object* mapped = remap(target)) {
                if (F copy = src.Rebound(mapped)) {
                    dst = copy;
                    return;
                }
            }
        }
        dst = src;
    } else if constexpr (IsEvent<F>::value) {
        // Authored entries are copied, their targets and object arguments remapped into the
        // copy; run-time listeners belong to their event and stay where they are.
        std::vector<AuthoredCall> calls = src.AuthoredCalls();
        if (remap)
            for (AuthoredCall& c : calls) {
                if (Object* t = c.resolved.GetObject())
                    if (Object* mapped = remap(t)) c.resolved = Ref<Object>(mapped);
                if (Object* a = c.argument.objectValue.GetObject())
                    if (Object* mapped = remap(a)) c.argument.objectValue = Ref<Object>(mapped);
            }
        dst.SetAuthoredCalls(std::move(calls));
    } else if constexpr (IsVector<F>::value) {
        dst.clear();
        dst.reserve(src.size());
        for (const auto& e : src) {
            dst.emplace_back();
            CopyField(dst.back(), e, remap);
        }
    } else if constexpr (HasReflect<F>) {
        FieldCollector c;
        const_cast<F&>(src).Reflect(c);
        FieldAssigner a{c.fields, remap};
        dst.Reflect(a);
    } else {
        dst = src;
    }
}

}  // namespace detail

// Copies the reflected fields of src into dst; references into the original tree are
// remapped to their copies when `remap` knows them.
template <class T>
void CopyFields(const T& src, T& dst, const ObjectRemap& remap = {}) {
    if constexpr (HasReflect<T>) {
        detail::FieldCollector c;
        const_cast<T&>(src).Reflect(c);
        detail::FieldAssigner a{c.fields, remap};
        dst.Reflect(a);
    }
}

}  // namespace Platform
