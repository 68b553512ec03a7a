#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/serial/Nrbf.h"
#include "recognition/SupportVectorMachine.h"

namespace ImageRecognition {

// What one symbol's machine was trained to: its support vectors, weights and threshold.
struct TrainedData {
    struct SupportVector {
        std::vector<double> Vector;
        bool operator==(const SupportVector&) const = default;
    };

    std::string Symbol;
    std::vector<std::vector<double>> SupportVectors;  // rebuilt from SupportVectorsForSerialize
    std::vector<double> Weights;
    double Threshold = 0.0;
    std::vector<SupportVector> SupportVectorsForSerialize;

    bool operator==(const TrainedData&) const = default;
};

struct TrainedSVM {
    std::string Symbol;
    std::shared_ptr<KernelSupportVectorMachine> Machine;
};

// The recognition model: one trained machine per known symbol. It is read from and written to
// the model file as a binary object graph of these classes only.
class SVMTrainedModelBinary {
public:
    static constexpr const char* UNKNOWN = "Unknow";
    static constexpr double MIN_SCORE = 0.2;

    std::vector<ImageRecognition::TrainedData> TrainedData;

    // One polynomial-kernel machine per entry, in list order; replaces the built machines.
    // An entry whose weights do not pair with its support vectors is logged and left out.
    const std::vector<TrainedSVM>& CreateSVM();
    const std::vector<TrainedSVM>& TrainedSVMs() const { return m_trainedSVMs; }
    // The symbol of the first machine with the highest output above 0.2, else "Unknow". A
    // machine whose support vectors are longer than the description is logged and skipped.
    std::string Predict(std::span<const double> description) const;

    // The model file's graph.
    static Platform::Nrbf::ReadOptions BinaryReadOptions();
    static std::unique_ptr<SVMTrainedModelBinary> FromBinaryGraph(const Platform::Nrbf::Graph& graph,
                                                                  const Platform::Nrbf::Value& root,
                                                                  std::string& error);
    Platform::Nrbf::Value ToBinaryGraph(Platform::Nrbf::Graph& graph) const;

private:
    std::vector<TrainedSVM> m_trainedSVMs;
};

}  // namespace ImageRecognition
