/*
 * Computes a machine's output as its threshold plus a weighted sum over the support vectors, using
 * a dot product in the plain machine and a kernel in the other. Predict reduces that output to its
 * sign. The constructors refuse unpaired weights and a missing kernel, so the sums index both
 * lists without checking.
 */
#include "recognition/SupportVectorMachine.h"

#include <stdexcept>

namespace ImageRecognition {

SupportVectorMachine::SupportVectorMachine(int inputs, std::vector<std::vector<double>> supportVectors,
                                           std::vector<double> weights, double threshold)
    : m_inputCount(inputs),
      m_supportVectors(std::move(supportVectors)),
      m_weights(std::move(weights)),
      m_threshold(threshold) {
    // Tests the members, because the parameters have already been moved from.
    if (m_weights.size() != m_supportVectors.size())
        throw std::invalid_argument("weights: one weight per support vector");
}

double SupportVectorMachine::Compute(std::span<const double> x) const {
    // Threshold -1, weights 0.5 and 2 and products 4 and 1 give -1 + 2 + 2 = 3. Without support
    // vectors the threshold is the result.
    double s = m_threshold;
    for (std::size_t i = 0; i < m_supportVectors.size(); ++i) s += m_weights[i] * Dot(m_supportVectors[i], x);
    return s;
}

std::vector<double> SupportVectorMachine::Compute(std::span<const std::vector<double>> inputs) const {
    std::vector<double> out;
    out.reserve(inputs.size());
    for (const auto& x : inputs) out.push_back(Compute(x));
    return out;
}

int SupportVectorMachine::Predict(std::span<const double> x) const {
    const double v = Compute(x);
    // 0 means exactly on the boundary; NaN also ends up there.
    return v > 0.0 ? 1 : v < 0.0 ? -1 : 0;
}

std::vector<int> SupportVectorMachine::Predict(std::span<const std::vector<double>> inputs) const {
    std::vector<int> out;
    out.reserve(inputs.size());
    for (const auto& x : inputs) out.push_back(Predict(x));
    return out;
}

KernelSupportVectorMachine::KernelSupportVectorMachine(std::shared_ptr<const IKernel> kernel, int inputs,
                                                       std::vector<std::vector<double>> supportVectors,
                                                       std::vector<double> weights, double threshold)
    : SupportVectorMachine(inputs, std::move(supportVectors), std::move(weights), threshold),
      m_kernel(std::move(kernel)) {
    if (!m_kernel) throw std::invalid_argument("kernel");
}

void KernelSupportVectorMachine::SetKernel(std::shared_ptr<const IKernel> kernel) {
    // Checked before assigning, so a refused call keeps the old kernel. The weights stay as they
    // are.
    if (!kernel) throw std::invalid_argument("kernel");
    m_kernel = std::move(kernel);
}

double KernelSupportVectorMachine::Compute(std::span<const double> x) const {
    double s = m_threshold;
    for (std::size_t i = 0; i < m_supportVectors.size(); ++i)
        s += m_weights[i] * m_kernel->Function(m_supportVectors[i], x);
    return s;
}

}  // namespace ImageRecognition
