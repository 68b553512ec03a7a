// The recognition model's reader on arbitrary stream bytes: it must answer with a model or a
// reason, within its bounds; a model it accepts must build its machines, answer a prediction,
// and write back to bytes that read as the same model.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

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
    const std::vector<std::uint8_t> bytes(data, data + size);
    auto model = Read(bytes);
    if (!model) return 0;
    model->CreateSVM();
    (void)model->Predict(std::vector<double>(64, 0.5));
    auto again = Read(Tovasi::BinaryAssetFileSystem::SerializeObject(*model));
    if (!again || !(again->TrainedData == model->TrainedData)) std::abort();
    return 0;
}
