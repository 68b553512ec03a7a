/*
 * Keeps whole-layer snapshots in a deque, with m_index pointing at the one the layer currently
 * shows. Record appends after that point, and Undo and Redo load a neighbour through Restore.
 */
#include "puzzles/canvas/UndoManager.h"

#include <algorithm>

namespace Tovasi::Canvas {

void UndoManager::Reinit(int historySize) {
    m_historySize = historySize;
    m_states.clear();
    m_index = -1;
}

void UndoManager::Record(const Platform::Texture2D& layer) {
    while (int(m_states.size()) > m_index + 1) m_states.pop_back();
    State s;
    s.width = layer.Width();
    s.height = layer.Height();
    auto raw = layer.GetRawTextureData();
    s.pixels.assign(raw.begin(), raw.end());
    // With a history size of 2, three states are kept; the minimum of one keeps the current state
    // even at size 0.
    m_states.push_back(std::move(s));
    // The current state plus historySize steps back.
    while (int(m_states.size()) > std::max(1, m_historySize + 1)) m_states.pop_front();
    m_index = int(m_states.size()) - 1;
}

bool UndoManager::Restore(const State& s, Platform::Texture2D& layer) const {
    // A snapshot of another size is refused before the layer is touched.
    if (s.width != layer.Width() || s.height != layer.Height()) return false;
    if (!layer.LoadRawTextureData(s.pixels)) return false;
    layer.IncrementUpdateCount();
    return true;
}

bool UndoManager::Undo(Platform::Texture2D& layer) {
    if (!CanUndo()) return false;
    if (!Restore(m_states[std::size_t(m_index - 1)], layer)) return false;
    // The index moves only after a successful restore, so it still matches the layer after a
    // failure.
    --m_index;
    return true;
}

bool UndoManager::Redo(Platform::Texture2D& layer) {
    if (!CanRedo()) return false;
    if (!Restore(m_states[std::size_t(m_index + 1)], layer)) return false;
    ++m_index;
    return true;
}

}  // namespace Tovasi::Canvas
