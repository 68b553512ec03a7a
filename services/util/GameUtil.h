#pragma once

#include <string>

#include "platform/core/SceneObject.h"

namespace Tovasi {

// Creation of scene objects with a component.
struct GameUtil {
    // A new object `name` on the parent's layer, under `parent`, local transform reset, at
    // `localPosition`, with a new component of type T (returned).
    template <class T>
    static T* CreateSceneObject(const std::string& name, Platform::Transform* parent,
                                Platform::Vector3 localPosition = {}) {
        Platform::SceneObject* obj = Platform::SceneObject::Create(name);
        if (Platform::IsLive(parent)) {
            obj->SetLayer(parent->Owner()->Layer());
            obj->GetTransform()->SetParent(parent, false);
        }
        ResetLocalPosition(obj->GetTransform());
        obj->GetTransform()->SetLocalPosition(localPosition);
        return obj->AddComponent<T>();
    }
    template <class T>
    static T* CreateComponentIfNoExists(Platform::SceneObject* obj) {
        if (!Platform::IsLive(obj)) return nullptr;
        if (T* t = obj->GetComponent<T>()) return t;
        return obj->AddComponent<T>();
    }
    static void ResetLocalPosition(Platform::Transform* t) {
        if (!Platform::IsLive(t)) return;
        t->SetLocalPosition({0, 0, 0});
        t->SetLocalScale({1, 1, 1});
        t->SetLocalRotation(Platform::Quaternion::Identity());
    }
    static void ResetLocalPosition(Platform::SceneObject* obj) {
        if (Platform::IsLive(obj)) ResetLocalPosition(obj->GetTransform());
    }
};

}  // namespace Tovasi
