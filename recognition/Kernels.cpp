/*
 * Scores two feature vectors with a polynomial, radial or linear kernel. A second vector shorter
 * than the first raises std::invalid_argument; the tail of a longer one is ignored.
 */
#include "recognition/Kernels.h"

#include <cmath>
#include <stdexcept>

namespace ImageRecognition {

double Dot(std::span<const double> p, std::span<const double> q) {
    if (q.size() < p.size()) throw std::invalid_argument("input is shorter than the support vector");
    double d = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i) d += p[i] * q[i];
    return d;
}

double PolyKernel::Function(std::span<const double> p, std::span<const double> q) const {
    const double d = Dot(p, q);
    // The sum is formed in double and narrowed once, before the power: a dot product of 2 with
    // gamma 1, coef 1 and degree 2 gives 9.
    const float base = static_cast<float>(d * gamma + coef);
    return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(degree)));
}

double RGFKernel::Function(std::span<const double> p, std::span<const double> q) const {
    if (q.size() < p.size()) throw std::invalid_argument("input is shorter than the support vector");
    float s = 0.0f;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const float diff = static_cast<float>(p[i] - q[i]);
        s += diff * diff;
    }
    return static_cast<float>(std::exp(static_cast<double>(-gamma * s)));
}

double BasicKernal::Function(std::span<const double> p, std::span<const double> q) const { return Dot(p, q); }

}  // namespace ImageRecognition
