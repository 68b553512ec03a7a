/*
 * Keeps the one installed accessor in a function-local static, so it exists by the time Install or
 * Get first touches it.
 */
#include "services/input/CameraInput.h"

namespace Tovasi::Inputs {

namespace {
std::function<ICameraInput*()>& Accessor() {
    static std::function<ICameraInput*()> a;
    return a;
}
}  // namespace

ICameraInput* ICameraInput::Get() { return Accessor() ? Accessor()() : nullptr; }
void ICameraInput::Install(std::function<ICameraInput*()> accessor) { Accessor() = std::move(accessor); }

}  // namespace Tovasi::Inputs
