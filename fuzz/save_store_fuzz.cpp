// The save-store decoder on arbitrary file bytes: it must answer with content or a reason,
// whatever it accepts must write back to text that decodes to the same content, and every
// text value must go through the save facade's decoding as each save record without harm; a
// record it accepts must write back to a value that decodes to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/io/Base64.h"
#include "framework/io/RecordJson.h"
#include "platform/device/KeyValueStore.h"
#include "storydata/save/FileBaseDeviceCache.h"
#include "storydata/save/RecordSetting.h"
#include "storydata/save/SaveRecords.h"

namespace {

using Tovasi::GameFlow::FileBaseDeviceCache;

template <class T>
void DecodeAs(const std::string& value) {
    for (bool base64 : {true, false}) {
        std::optional<T> record = FileBaseDeviceCache::Decode<T>(value, base64);
        if (!record) continue;
        T copy = *record;
        if constexpr (requires { copy.OnBeforeSerialize(); }) copy.OnBeforeSerialize();
        const std::string json = Orvane::RecordJson::ToJson(copy);
        std::optional<T> again = FileBaseDeviceCache::Decode<T>(base64 ? Orvane::Base64::Encode(json) : json, base64);
        if (!again || !(*again == *record)) std::abort();
    }
}

void DecodeAsEveryRecord(const std::string& value) {
    using namespace Tovasi::GameFlow;
    DecodeAs<DeviceData>(value);
    DecodeAs<FlowData>(value);
    DecodeAs<PigmentData>(value);
    DecodeAs<GameData>(value);
    DecodeAs<GameDataDLC>(value);
    DecodeAs<RecordData>(value);
    DecodeAs<AnalyticData>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string word = Tovasi::GameFlow::RecordSetting::DEFAULT_SAVE_CODEWORD;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    for (const std::string& text : {bytes, Platform::KeyValueStore::Scramble(bytes, word)}) {
        auto content = Platform::KeyValueStore::Decode(text, word, &error);
        if (!content) continue;
        auto again = Platform::KeyValueStore::Decode(Platform::KeyValueStore::Encode(*content, word), word);
        if (!again || !(*again == *content)) std::abort();
        for (const auto& [k, v] : content->StringData) DecodeAsEveryRecord(v);
    }
    // The bytes themselves as one stored value.
    DecodeAsEveryRecord(bytes);
    return 0;
}
