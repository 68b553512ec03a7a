#pragma once

namespace Tovasi {

// A tappable scene component: the input manager calls it when it or a child is tapped.
class IClickable {
public:
    virtual ~IClickable() = default;
    virtual void OnClick() = 0;
};

}  // namespace Tovasi
