#pragma once

#include <memory>
#include <span>
#include <vector>

#include "recognition/Kernels.h"

namespace ImageRecognition {

// A trained two-class machine: the sign of its output tells the class, its size how sure it is.
class SupportVectorMachine {
public:
    // Weights and support vectors pair up one to one (std::invalid_argument otherwise).
    SupportVectorMachine(int inputs, std::vector<std::vector<double>> supportVectors, std::vector<double> weights,
                         double threshold);
    virtual ~SupportVectorMachine() = default;

    int Inputs() const { return m_inputCount; }
    const std::vector<std::vector<double>>& SupportVectors() const { return m_supportVectors; }
    const std::vector<double>& Weights() const { return m_weights; }
    double Threshold() const { return m_threshold; }

    // threshold + sum of weight x (support vector . x), in support-vector order. An input shorter
    // than a support vector is refused with std::invalid_argument.
    virtual double Compute(std::span<const double> x) const;
    std::vector<double> Compute(std::span<const std::vector<double>> inputs) const;
    // -1, 0 or 1.
    int Predict(std::span<const double> x) const;
    std::vector<int> Predict(std::span<const std::vector<double>> inputs) const;

protected:
    // The trainer gives the machine what it learned.
    friend class SequentialMinimalOptimization;

    int m_inputCount = 0;
    std::vector<std::vector<double>> m_supportVectors;
    std::vector<double> m_weights;
    double m_threshold = 0.0;
};

class KernelSupportVectorMachine : public SupportVectorMachine {
public:
    // A machine without a kernel is refused with std::invalid_argument("kernel").
    KernelSupportVectorMachine(std::shared_ptr<const IKernel> kernel, int inputs,
                               std::vector<std::vector<double>> supportVectors, std::vector<double> weights,
                               double threshold);

    const std::shared_ptr<const IKernel>& Kernel() const { return m_kernel; }
    void SetKernel(std::shared_ptr<const IKernel> kernel);

    // threshold + sum of weight x kernel(support vector, x).
    double Compute(std::span<const double> x) const override;
    using SupportVectorMachine::Compute;

private:
    std::shared_ptr<const IKernel> m_kernel;
};

}  // namespace ImageRecognition
