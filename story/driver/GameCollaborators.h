#pragma once

#include <functional>

#include "story/flow/GameFlowBase.h"

namespace Tovasi::GameFlow {

// The story flow's collaborators in the game: the panoramic manager, the notebook of the in-game
// UI, the cut-scene player, the puzzle manager, the audio manager and the view transitions.
// `mode` answers the story being played (for the pigment cut-scenes). Whatever is missing is
// logged and skipped, and a switch or an item delivery that cannot happen continues at once.
FlowCollaborators GameCollaborators(std::function<FlowMode()> mode);

}  // namespace Tovasi::GameFlow
