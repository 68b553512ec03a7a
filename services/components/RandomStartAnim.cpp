#include "services/components/RandomStartAnim.h"

#include <cmath>
#include <string>

#include "platform/log/Log.h"
#include "platform/random/Random.h"

namespace Tovasi {

void RandomStartAnim::OnStateUpdate(IAnimatorStatePlayer& animator, float normalizedTime, int stateHash, int layer) {
    float t = std::fmod(normalizedTime, 1.0f);
    if (t < 0) t += 1;
    if (t < m_normalizedTime) {
        float offset = Platform::Random::Range(RandomMinMax.x, RandomMinMax.y);
        animator.CrossFade(stateHash, 0, layer, offset);
        Platform::Log::Info("[RandomStartAnim] " + std::to_string(offset));
    }
    m_normalizedTime = t;
}

}  // namespace Tovasi
