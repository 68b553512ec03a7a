#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/render/Texture.h"

namespace Tovasi::Canvas {

// The canvas's undo history: whole-layer snapshots, at most `historySize` steps back.
class UndoManager {
public:
    explicit UndoManager(int historySize) : m_historySize(historySize) {}

    // Forgets every snapshot (a new page or a new render size).
    void Reinit(int historySize);
    // Remembers the layer's pixels as the newest state; later redo states are dropped.
    void Record(const Platform::Texture2D& layer);
    // Brings the layer back one state; false when there is nothing to undo.
    bool Undo(Platform::Texture2D& layer);
    bool Redo(Platform::Texture2D& layer);
    bool CanUndo() const { return m_index > 0; }
    bool CanRedo() const { return m_index + 1 < int(m_states.size()); }
    int HistorySize() const { return m_historySize; }
    int Count() const { return int(m_states.size()); }

private:
    struct State {
        int width = 0, height = 0;
        std::vector<uint8_t> pixels;
    };
    bool Restore(const State& s, Platform::Texture2D& layer) const;

    int m_historySize;
    std::deque<State> m_states;
    int m_index = -1;
};

}  // namespace Tovasi::Canvas
