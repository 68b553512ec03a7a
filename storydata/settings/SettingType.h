/*
 * Numbers the setting kinds; each value is also the index of the kind's path in
 * SettingManager.cpp, and LoadAll walks them from 0.
 */
#pragma once

#include "platform/serial/Reflect.h"

namespace Tovasi {

// The kinds of authored setting asset the registry loads.
enum class SettingType {
    Ingame = 0,
    DLC = 1,
    NPC = 2,
    Puzzle = 3,
    Item = 4,
    Cinema = 5,
    Controller = 6,
    Panoramic = 7,
    Debugger = 8,
    Language = 9,
    // Keeps its number although LoadSetting does nothing for it, so Transition stays at 11.
    LocatingPoint = 10,
    Transition = 11,
    Music = 12,
    Sound = 13,
    Chapter = 14,
    DeviceDependent = 15,
    FlowTransfer = 16,
    IngamePigment = 17,
    DLCPigment = 18,
    Achievement = 19,
    Record = 20,
};
PLATFORM_ENUM(SettingType, Ingame, DLC, NPC, Puzzle, Item, Cinema, Controller, Panoramic, Debugger, Language,
              LocatingPoint, Transition, Music, Sound, Chapter, DeviceDependent, FlowTransfer, IngamePigment,
              DLCPigment, Achievement, Record)

}  // namespace Tovasi
