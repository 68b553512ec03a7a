#pragma once

#include <memory>
#include <span>
#include <vector>

#include "recognition/SupportVectorMachine.h"

namespace ImageRecognition {

class ISupportVectorMachineLearning {
public:
    virtual ~ISupportVectorMachineLearning() = default;
};

// Platt's sequential minimal optimisation: trains a kernel machine on inputs labelled +1 or -1
// and gives it the support vectors, weights and threshold it found.
class SequentialMinimalOptimization : public ISupportVectorMachineLearning {
public:
    // Refuses (std::invalid_argument) a missing machine, inputs of another count than the labels,
    // a label that is neither +1 nor -1, and inputs of another length than the machine expects.
    SequentialMinimalOptimization(std::shared_ptr<KernelSupportVectorMachine> machine,
                                  std::vector<std::vector<double>> inputs, std::vector<int> outputs);

    double Complexity() const { return m_c; }
    void SetComplexity(double c) { m_c = c; }
    bool UseComplexityHeuristic() const { return m_useComplexityHeuristic; }
    void SetUseComplexityHeuristic(bool use) { m_useComplexityHeuristic = use; }
    double Epsilon() const { return m_epsilon; }
    void SetEpsilon(double e) { m_epsilon = e; }
    double Tolerance() const { return m_tolerance; }
    void SetTolerance(double t) { m_tolerance = t; }

    // Trains the machine; with computeError the share of inputs it then classifies wrongly, else 0.
    double Run(bool computeError);
    double Run() { return Run(true); }
    int Predict(std::span<const double> input) const { return m_machine->Predict(input); }
    std::vector<int> Predict(std::span<const std::vector<double>> inputs) const { return m_machine->Predict(inputs); }

    // The generator all trainers share; seeding it makes training repeatable.
    static void Seed(unsigned seed);

private:
    bool ExamineExample(int j);
    bool TakeStep(int i, int j);
    double Output(int k) const;
    // Kernel values between inputs, each worked out once (a symmetric table for smaller sets).
    double K(int a, int b) const;
    bool NonBound(int k) const { return m_alpha[k] > 0 && m_alpha[k] < m_c; }

    std::shared_ptr<KernelSupportVectorMachine> m_machine;
    std::vector<std::vector<double>> m_inputs;
    std::vector<int> m_outputs;
    std::shared_ptr<const IKernel> m_kernel;
    std::vector<double> m_alpha, m_errors;
    mutable std::vector<double> m_kernelCache;
    mutable std::vector<bool> m_cached;
    double m_bias = 0;
    double m_c = 1;
    bool m_useComplexityHeuristic = false;
    double m_epsilon = 0.001;
    double m_tolerance = 0.001;
};

}  // namespace ImageRecognition
