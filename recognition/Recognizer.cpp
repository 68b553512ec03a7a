/*
 * Names the symbol in a picture by comparing its grey bytes with stored samples, which are grouped
 * into one Candidate per symbol. FindSymbolFromNN takes the symbol with the single closest sample,
 * FindSymbolFromKNNPro the one with the most samples within a distance. Trainer adds pictures it
 * can already name to the set and saves it as JSON, while Matcher loads its set from resources.
 * Both give the recogniser a pointer to their candidates, so the set must outlive its use.
 */
#include "recognition/Recognizer.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/device/Application.h"
#include "platform/log/Log.h"
#include "platform/serial/Gzip.h"
#include "platform/serial/Json.h"

namespace ImageRecognition {

using Platform::Texture2D;
using EM = ExtensionMethods;

namespace {

EM::Bytes MatchValues(const Texture2D& picture) {
    return EM::GetGrayScaleValuesArray(picture, Recognizer::SIZE, Recognizer::SIZE);
}

std::string Number(float v) {
    std::string s = std::to_string(v);
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

float Candidate::AverageDiffPercentage(const Texture2D& picture, std::uint8_t threshold) const {
    if (Grays.empty()) return 1.0f;
    const EM::Bytes values = MatchValues(picture);
    float sum = 0;
    for (const GrayValue& g : Grays) sum += EM::PercentageDifference(values, g.Values, threshold);
    return sum / static_cast<float>(Grays.size());
}

// A candidate without samples counts as wholly different, so it can't win by being empty.
float Candidate::LowestDiffPercentage(const Texture2D& picture, std::uint8_t threshold) const {
    if (Grays.empty()) return 1.0f;
    const EM::Bytes values = MatchValues(picture);
    float lowest = 1.0f;
    for (const GrayValue& g : Grays) lowest = std::min(lowest, EM::PercentageDifference(values, g.Values, threshold));
    return lowest;
}

std::string Recognizer::FindSymbolFromNN(const Texture2D& picture) const {
    if (!m_candidates) return "";
    std::string result;
    float best = NN_LIMIT;
    for (const Candidate& c : *m_candidates) {
        const float d = c.LowestDiffPercentage(picture, m_threshold);
        Platform::Log::Info("嘗試匹配:" + c.Symbol + " 匹配結果:" + Number(d));
        // The strict comparison rejects a difference equal to NN_LIMIT and leaves a tie with the
        // earlier candidate.
        if (d < best) {
            best = d;
            result = c.Symbol;
        }
    }
    return result;
}

std::string Recognizer::FindSymbolFromKNNPro(const Texture2D& picture, float k) const {
    if (!m_candidates) return "";
    const EM::Bytes values = MatchValues(picture);
    std::vector<std::pair<std::string, int>> votes;
    std::set<std::string> seen;
    for (const Candidate& c : *m_candidates) {
        if (!seen.insert(c.Symbol).second) {
            Platform::Log::Error("Symbol listed twice in the sample set: " + c.Symbol);
            continue;
        }
        votes.emplace_back(c.Symbol, 0);
        for (std::size_t i = 0; i < c.Grays.size(); ++i) {
            // Votes use VOTE_THRESHOLD, not the m_threshold of FindSymbolFromNN. The distance is a
            // percentage: with k = 10, 25 differing values of 256 give 9.77 and a vote, 26 give
            // 10.16 and none.
            const float d = 100.0f * EM::PercentageDifference(values, c.Grays[i].Values, VOTE_THRESHOLD);
            if (d < k) {
                ++votes.back().second;
                Platform::Log::Info("Find Symbol" + c.Symbol + ", distance: " + Number(d) +
                                    " idx:" + std::to_string(i));
            }
        }
    }
    if (votes.empty()) return "";
    // The running winner stays only while it leads strictly; on a tie the later symbol takes it.
    std::size_t winner = 0;
    for (std::size_t i = 1; i < votes.size(); ++i)
        if (!(votes[winner].second > votes[i].second)) winner = i;
    // When nobody has a vote the ties carry the winner to the last symbol, so the count is checked
    // before a name is returned.
    return votes[winner].second > 0 ? votes[winner].first : "";
}

// A null model is replaced by an empty one. The recogniser is built from m_model, so m_model must
// be declared before it in the class.
Trainer::Trainer(std::shared_ptr<ImageRecognition::TrainedModel> model)
    : m_model(model ? std::move(model) : std::make_shared<ImageRecognition::TrainedModel>()),
      m_recognizer(&m_model->Candidates, m_model->Threshold) {}

// An unknown symbol is added with no samples. The reference holds only until another symbol is
// appended, which may move the elements.
Candidate& Trainer::CandidateOf(const std::string& symbol) {
    for (Candidate& c : m_model->Candidates)
        if (c.Symbol == symbol) return c;
    m_model->Candidates.push_back(Candidate{symbol, {}});
    return m_model->Candidates.back();
}

// The recogniser's own answer serves as the label, so an unrecognised picture is dropped and an
// empty set learns nothing. A failed save still leaves the new sample in memory.
void Trainer::Train(const Texture2D& picture) {
    const std::string symbol = m_recognizer.FindSymbolFromKNNPro(picture, K);
    if (symbol.empty()) return;
    CandidateOf(symbol).Grays.push_back(GrayValue{MatchValues(picture)});
    SaveTrainModel();
}

// Order matters: a sample stored for one picture can vote on the next.
void Trainer::Train(const std::vector<std::shared_ptr<Texture2D>>& pictures) {
    for (const auto& p : pictures)
        if (p) Train(*p);
}

int Trainer::GetBucketSize(const std::string& symbol) { return static_cast<int>(CandidateOf(symbol).Grays.size()); }

std::string Trainer::SavePath() {
    return Platform::Application::PersistentDataPath() + "/" + SAMPLES_FOLDER + "/" + SAMPLES_FILE;
}

bool Trainer::SaveTrainModel() const {
    const std::string path = SavePath();
    std::error_code ec;
    // The error code keeps this call from throwing; a folder that could not be made shows up as a
    // failed write below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string text = Platform::JsonUtility::ToJson(*m_model);
    std::string error;
    if (!Platform::Gzip::WriteFileAtomic(
            path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
            error)) {
        Platform::Log::Error("Sample set could not be saved: " + path + ": " + error);
        return false;
    }
    return true;
}

}  // namespace ImageRecognition

PLATFORM_REGISTER_ASSET(ImageRecognition::TrainedModal)
PLATFORM_REGISTER_ASSET(ImageRecognition::TrainedModel)

namespace Tovasi::Puzzles {

// Without a sample set the recogniser gets a null pointer and Match returns an empty string.
Matcher::Matcher()
    : m_trainedModal(Platform::Resources::Load<ImageRecognition::TrainedModal>(MODAL_RESOURCE)),
      m_recognizer(m_trainedModal ? &m_trainedModal->Candidates : nullptr) {
    if (m_trainedModal) {
        Threshold = m_trainedModal->Threshold;
        m_recognizer.SetThreshold(Threshold);
    } else {
        Platform::Log::Warning(std::string("Sample set not found: ") + MODAL_RESOURCE);
    }
}

std::string Matcher::Match() const { return Tester ? m_recognizer.FindSymbolFromKNNPro(*Tester, K) : ""; }

}  // namespace Tovasi::Puzzles
