#pragma once

#include <string>

#include "framework/core/SceneSingleton.h"
#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "platform/render/Texture.h"
#include "platform/resources/Resources.h"

namespace Tovasi {

// Removes a duplicate UI event dispatcher: destroys its own object when another one exists.
class CheckDuplicateEventHub : public Platform::Behaviour {
public:
    template <class V>
    void Reflect(V&) {}

protected:
    void Start() override;
};

// Stops the platform from turning touches into mouse events.
class DisableSimulateMouseAsTouch : public Platform::Behaviour {
public:
    template <class V>
    void Reflect(V&) {}

protected:
    void Start() override;
};

// The desktop store client; never initialised on this platform.
class SteamManager : public Platform::Behaviour {
public:
    static bool Initialized() { return false; }
    template <class V>
    void Reflect(V&) {}
};

// Desktop screen-mode switching; nothing to do on this platform.
class ScreenModeSwitcher : public Orvane::SceneSingleton<ScreenModeSwitcher> {
public:
    template <class V>
    void Reflect(V&) {}
};

// Empty placeholders kept for authored objects that name them.
class Test : public Platform::Behaviour {
public:
    void Do() {}
    void GDo() {}
    template <class V>
    void Reflect(V&) {}
};
class TestCompression : public Platform::Behaviour {
public:
    template <class V>
    void Reflect(V&) {}
};

// Base of data assets whose nested assets the authoring tool shows expanded.
class ExpandableDataAsset : public Platform::Asset {};

// Base of the nodes of authored node graphs.
class DataAssetNode : public Platform::Asset {
public:
    Platform::Rect EditorWindowRect;
    template <class V>
    void Reflect(V& v) {
        v("EditorWindowRect", EditorWindowRect);
    }
};

}  // namespace Tovasi
