/*
 * Answers pigment questions by looking up the table of the current story mode. Lookups go through
 * Table, which asks the CurrentMode hook on each call and keeps the chosen table until the mode
 * changes; Info then finds one colour's entry in it. Ownership of a pigment is not stored here but
 * asked of the HasItem hook with the entry's item. The selected palette colour is kept apart from
 * the table and survives a mode change.
 */
#include "storydata/pigments/PigmentCacher.h"

#include <memory>

#include "platform/core/Reset.h"
#include "platform/log/Log.h"
#include "platform/serial/Reflect.h"
#include "storydata/settings/SettingManager.h"

namespace Tovasi {

namespace {

struct State {
    GameFlow::FlowMode mode = GameFlow::FlowMode::Unknown;
    PigmentSetting* setting = nullptr;
    PigmentColor current = PigmentColor::Yellow;
};
State& S() {
    static State s;
    return s;
}

// The flag exists only so that its initializer registers the reset at program start-up. The reset
// also clears both hooks, so they must be installed again before lookups give results.
[[maybe_unused]] const bool s_resetRegistered = [] {
    Platform::RegisterReset([] {
        S() = State{};
        PigmentCacher::CurrentMode = nullptr;
        PigmentCacher::HasItem = nullptr;
    });
    return true;
}();

// Makes sure the table of the mode being played is in use.
PigmentSetting* Table() {
    State& s = S();
    const GameFlow::FlowMode mode =
        PigmentCacher::CurrentMode ? PigmentCacher::CurrentMode() : GameFlow::FlowMode::Unknown;
    // The setting is fetched only when the mode differs from the stored one. At first both are
    // Unknown, so this returns null without a warning.
    if (mode == s.mode) return s.setting;
    if (mode == GameFlow::FlowMode::DLC) {
        s.mode = mode;
        s.setting = SettingManager::I()->PigmentSettingDLC();
    } else if (mode == GameFlow::FlowMode::Ingame) {
        s.mode = mode;
        s.setting = SettingManager::I()->PigmentSettingIngame();
    } else {
        // The stored mode and table stay as they were: an Unknown mode after Ingame keeps
        // answering from the Ingame table and warns again on each lookup.
        Platform::Log::Warning("Current game flow mode is wrong");
    }
    return s.setting;
}

const PigmentInfo* Info(PigmentColor color) {
    const PigmentSetting* table = Table();
    return table ? table->GetInfo(color) : nullptr;
}

}  // namespace

PigmentColor PigmentCacher::CurrentColor() { return S().current; }
void PigmentCacher::SetCurrentColor(PigmentColor color) { S().current = color; }

const PigmentSetting* PigmentCacher::Setting() { return Table(); }

std::vector<PigmentColor> PigmentCacher::CinemaOrder() {
    const PigmentSetting* table = Table();
    return table ? table->CinemaOrder : std::vector<PigmentColor>{};
}

bool PigmentCacher::HasPigment(PigmentColor color) {
    const PigmentInfo* info = Info(color);
    // False without an entry or without an installed hook.
    return info && HasItem && HasItem(info->Item);
}

std::string PigmentCacher::GetCinema(PigmentColor color) {
    const PigmentInfo* info = Info(color);
    return info ? info->Cinema : std::string();
}

Platform::Color PigmentCacher::GetDrawColor(PigmentColor color, PigmentType type) {
    const PigmentInfo* info = Info(color);
    if (!info) {
        static const PigmentInfo fallback;
        Platform::Log::Warning("[PigmentCacher] no pigment " + Platform::EnumToString(color) +
                               " in the pigment table; the default colour is used");
        return type == PigmentType::Night ? fallback.NightDrawColor : fallback.DrawColor;
    }
    return type == PigmentType::Night ? info->NightDrawColor : info->DrawColor;
}

PigmentColor PigmentCacher::GetPigmentColor(const std::string& item) {
    const PigmentSetting* table = Table();
    // The first entry with the item wins if several share it.
    if (table)
        for (const PigmentInfo& info : table->Infos)
            if (info.Item == item) return info.Key;
    return PigmentColor::Unknown;
}

ColorSwitch PigmentCacher::ToColorSwitch() {
    ColorSwitch c;
    c.ShowWhite = HasPigment(PigmentColor::White);
    c.ShowGreen = HasPigment(PigmentColor::Green);
    c.ShowBlue = HasPigment(PigmentColor::Blue);
    c.ShowYellow = HasPigment(PigmentColor::Yellow);
    c.ShowRed = HasPigment(PigmentColor::Red);
    c.ShowPurple = HasPigment(PigmentColor::Purple);
    return c;
}

}  // namespace Tovasi
