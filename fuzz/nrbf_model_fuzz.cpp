// The recognition model's reader on arbitrary stream bytes: it must answer with a model or a
// reason, within its bounds; a model it accepts must build its machines, answer a prediction,
// and write back to bytes that read as the same model.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/serial/Nrbf.h"
#include "recognition/SVMTrainedModelBinary.h"
#include "services/util/BinaryAssetFileSystem.h"

namespace {

using ImageRecognition::SVMTrainedModelBinary;
namespace Nrbf = Platform::Nrbf;

std::unique_ptr<SVMTrainedModelBinary> Read(const std::vector<std::uint8_t>& bytes) {
    Nrbf::Graph g;
    std::string error;
    if (!Nrbf::Read(bytes, SVMTrainedModelBinary::BinaryReadOptions(), g, error)) {
        if (error.empty()) std::abort();
        return nullptr;
    }
    if (g.rootId == 0) return nullptr;
    auto model = SVMTrainedModelBinary::FromBinaryGraph(g, Nrbf::Value::Ref(g.rootId), error);
    if (!model && error.empty()) std::abort();
    return model;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Platform::Log::SetEcho(false), true);
    (void)quiet;
    const std::vector<std::uint8_t> bytes(data, data + size);
    auto model = Read(bytes);
    if (!model) return 0;
    std::size_t longest = 0;
    for (const auto& d : model->TrainedData)
        for (const auto& sv : d.SupportVectorsForSerialize) longest = std::max(longest, sv.Vector.size());
    model->CreateSVM();
    if (longest <= 65536) (void)model->Predict(std::vector<double>(longest, 0.5));
    (void)model->Predict(std::vector<double>(8, 0.5));
    // Compared as written bytes, so that NaN values compare equal to themselves.
    const std::vector<std::uint8_t> written = Tovasi::BinaryAssetFileSystem::SerializeObject(*model);
    auto again = Read(written);
    if (!again || Tovasi::BinaryAssetFileSystem::SerializeObject(*again) != written) std::abort();
    return 0;
}
