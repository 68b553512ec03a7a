#pragma once

#include <string>
#include <vector>

namespace Tovasi::Online {

// What the stand-in device services received during the run, one line each, for the player
// to print: "analytics: " and each event the in-memory analytics service recorded, then
// "achievement: " and each achievement of the in-memory back end with True or False. Nothing
// for a service that a real one has replaced, or for achievements that were never started.
std::vector<std::string> OnlineReportLines();

}  // namespace Tovasi::Online
