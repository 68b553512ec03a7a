/*
 * Walks Info by index and reshuffles it once the index passes the end; the INT_MAX start makes the
 * first call shuffle too.
 */
#include "services/common/OSShuffleGroup.h"

#include <stdexcept>

#include "services/util/RandomHelper.h"

namespace Tovasi {

const PuzzleOS& OSShuffleGroup::GetKey() {
    if (Info.empty()) throw std::out_of_range("[OSShuffleGroup] " + Name() + " has no lines");
    if (m_next < static_cast<int>(Info.size())) return Info[m_next++];
    RandomHelper::Shuffle(Info);
    m_next = 1;
    return Info[0];
}

}  // namespace Tovasi

PLATFORM_REGISTER_ASSET(Tovasi::OSShuffleGroup)
