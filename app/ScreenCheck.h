#pragma once

#include <string>
#include <vector>

#include "platform/input/InputScript.h"

namespace Tovasi::App {

// Whether a script gesture could be made by a finger on the screen as it is drawn now: every
// named object it touches is shown (active, not transparent, on a view that shows), and the
// object where the finger goes down is what the game's own hit test meets first there. False
// with the reason (what is wrong, or what covers the object) otherwise.
bool CheckScriptGesture(const Platform::ScriptCommand& command, const std::vector<Platform::Vector2>& points,
                        std::string& why);

// Screen point of a named object as the player places script taps: scene objects through the
// panoramic camera, UI objects at the centre of their rectangle.
bool PlaceScriptTarget(const std::string& name, Platform::Vector2& screen);

}  // namespace Tovasi::App
