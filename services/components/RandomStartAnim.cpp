/*
 * Detects a new pass when the fraction of normalizedTime drops below the last one seen, then
 * restarts the state at a random offset.
 */
#include "services/components/RandomStartAnim.h"

#include <cmath>
#include <string>

#include "platform/log/Log.h"
#include "platform/random/Random.h"

namespace Tovasi {

void RandomStartAnim::OnStateUpdate(Platform::Animator& animator, const Platform::AnimatorStateInfo& state, int layer) {
    float t = std::fmod(state.normalizedTime, 1.0f);
    if (t < 0) t += 1;
    // The stored value starts at 1, so the first update already jumps; later, 0.95 followed by
    // 0.02 counts as a new pass.
    if (t < m_normalizedTime) {
        float offset = Platform::Random::Range(RandomMinMax.x, RandomMinMax.y);
        animator.CrossFade(state.fullPathHash, 0, layer, offset);
        Platform::Log::Info("[RandomStartAnim] " + std::to_string(offset));
    }
    m_normalizedTime = t;
}

}  // namespace Tovasi
