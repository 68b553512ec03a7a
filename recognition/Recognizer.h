#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/Texture.h"
#include "platform/resources/Resources.h"
#include "recognition/ExtensionMethods.h"

namespace ImageRecognition {

// The 16 x 16 grey values of one stored sample, row by row from the bottom.
struct GrayValue {
    std::vector<std::uint8_t> Values;

    template <class V>
    void Reflect(V& v) {
        v("Values", Values);
    }
};

// One symbol and its stored samples.
struct Candidate {
    std::string Symbol;
    std::vector<GrayValue> Grays;

    // 1 without samples; else the mean share of values further apart than the threshold.
    float AverageDiffPercentage(const Platform::Texture2D& picture, std::uint8_t threshold) const;
    // 1 without samples; else the smallest such share.
    float LowestDiffPercentage(const Platform::Texture2D& picture, std::uint8_t threshold) const;

    template <class V>
    void Reflect(V& v) {
        v("Symbol", Symbol);
        v("Grays", Grays);
    }
};

// A candidate that keeps the pictures its samples came from.
struct CandidatWithTex : Candidate {
    std::vector<std::shared_ptr<Platform::Texture2D>> Texs;
};

// A stored set of samples and the matcher's threshold (authored content).
template <class C>
class SampleSet : public Platform::Asset {
public:
    std::vector<C> Candidates;
    std::uint8_t Threshold = 3;

    template <class V>
    void Reflect(V& v) {
        v("Candidates", Candidates);
        v("Threshold", Threshold);
    }
};

class TrainedModal : public SampleSet<Candidate> {};
class TrainedModel : public SampleSet<Candidate> {};
class TrainedFullModal : public SampleSet<CandidatWithTex> {};
class TrainedFullModel : public SampleSet<CandidatWithTex> {};

// Records kept for older sample tools; nothing reads them.
struct RawTrainData {
    std::string Symbol;
    std::vector<std::shared_ptr<Platform::Texture2D>> Texture;
};
struct SymbolNode {
    std::string Symbol;
    int Value = 0;
};

// Nearest-neighbour recogniser over the 16 x 16 grey values of stored samples.
class Recognizer {
public:
    static constexpr int SIZE = 16;
    static constexpr float NN_LIMIT = 0.2f;
    static constexpr std::uint8_t VOTE_THRESHOLD = 3;

    explicit Recognizer(std::vector<Candidate>* candidates, std::uint8_t threshold = 3)
        : m_candidates(candidates), m_threshold(threshold) {}

    void SetThreshold(std::uint8_t threshold) { m_threshold = threshold; }
    std::uint8_t Threshold() const { return m_threshold; }

    // The symbol whose closest sample differs least (below 0.2; the earlier on a tie), else "".
    std::string FindSymbolFromNN(const Platform::Texture2D& picture) const;
    // Votes of the samples nearer than k (distance in percent); a tie goes to the later symbol.
    // "" when no sample is near enough. A symbol listed twice is a content error (logged, skipped).
    std::string FindSymbolFromKNNPro(const Platform::Texture2D& picture, float k) const;

private:
    std::vector<Candidate>* m_candidates;
    std::uint8_t m_threshold;
};

// Grows a sample set from pictures it already recognises.
class Trainer {
public:
    static constexpr const char* SAMPLES_FOLDER = "Training";
    static constexpr const char* SAMPLES_FILE = "TrainedModel.json";

    float K = 17;

    explicit Trainer(std::shared_ptr<ImageRecognition::TrainedModel> model);

    std::vector<Candidate>& Candidates() { return m_model->Candidates; }
    std::uint8_t Threshold() const { return m_model->Threshold; }

    // Adds the picture's grey values to the symbol it is recognised as, then saves the set.
    void Train(const Platform::Texture2D& picture);
    void Train(const std::vector<std::shared_ptr<Platform::Texture2D>>& pictures);
    int GetBucketSize(const std::string& symbol);
    // Writes the sample set into the app's data folder (never among the shipped files, which the
    // device cannot write). False, logged, when it cannot.
    bool SaveTrainModel() const;
    static std::string SavePath();

private:
    Candidate& CandidateOf(const std::string& symbol);

    std::shared_ptr<ImageRecognition::TrainedModel> m_model;
    Recognizer m_recognizer;
};

// Orders (path, grey values) pairs by their grey values.
struct PathGrayscaleTupleComparer {
    using Pair = std::pair<std::string, ExtensionMethods::Bytes2D>;
    int Compare(const Pair& a, const Pair& b) const {
        return ArrayComparer<std::uint8_t>{}.Compare(a.second, b.second);
    }
};

}  // namespace ImageRecognition

namespace Tovasi::Puzzles {

// The grey-value matcher over the sample set "TrainedModal" (no game step calls it).
class Matcher {
public:
    static constexpr const char* MODAL_RESOURCE = "TrainedModal";

    std::shared_ptr<Platform::Texture2D> Tester;
    float K = 20;
    int minK = 3;
    std::uint8_t Threshold = 30;
    std::string MatchedSymbol, MatchedResult;

    Matcher();

    void SetTester(std::shared_ptr<Platform::Texture2D> tester) { Tester = std::move(tester); }
    // The k-nearest-neighbour vote on the tester; "" without a tester or samples.
    std::string Match() const;
    ImageRecognition::Recognizer& GetRecognizer() { return m_recognizer; }

private:
    std::shared_ptr<ImageRecognition::TrainedModal> m_trainedModal;
    ImageRecognition::Recognizer m_recognizer;
};

}  // namespace Tovasi::Puzzles
