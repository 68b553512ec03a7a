#pragma once

#include <functional>
#include <map>

#include "framework/core/SceneSingleton.h"
#include "platform/serial/Reflect.h"

namespace Tovasi::Inputs {

// Owners of the back key; the highest registered one alone answers a press.
enum class BackPriority {
    Panoramic = 0,
    Cinema = 1,
    Puzzle = 2,
    NotebookOpen = 3,
    NotebookPuzzle = 4,
    ItemPage = 5,
    Tutorial = 6,
    Menu = 7,
    Dialog = 8,
};
PLATFORM_ENUM(BackPriority, Panoramic, Cinema, Puzzle, NotebookOpen, NotebookPuzzle, ItemPage, Tutorial, Menu, Dialog)

// Arbitrates the back key (Escape): a press runs only the action of the highest registered
// priority; a registered empty action swallows it.
class BackController : public Orvane::SceneSingleton<BackController> {
public:
    void Register(BackPriority priority, std::function<void()> action);
    void Register(int priority, std::function<void()> action);
    void Unregister(BackPriority priority);
    void Unregister(int priority);
    bool IsRegistered(BackPriority priority) const { return m_infos.count(static_cast<int>(priority)) > 0; }

protected:
    void Update() override;

private:
    std::map<int, std::function<void()>> m_infos;
};

}  // namespace Tovasi::Inputs
