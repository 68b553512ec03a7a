// The save-store decoder on arbitrary file bytes: it must answer with content or a reason,
// and whatever it accepts must write back to text that decodes to the same content.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/io/Base64.h"
#include "platform/device/KeyValueStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string word = "OrvaneTovasi-SaveStore#Scramble-Key-39!";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    for (const std::string& text : {bytes, Platform::KeyValueStore::Scramble(bytes, word)}) {
        auto content = Platform::KeyValueStore::Decode(text, word, &error);
        if (!content) continue;
        auto again = Platform::KeyValueStore::Decode(Platform::KeyValueStore::Encode(*content, word), word);
        if (!again || !(*again == *content)) std::abort();
        for (const auto& [k, v] : content->StringData) (void)Orvane::Base64::Decode(v);
    }
    return 0;
}
