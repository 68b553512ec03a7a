// A settings asset read through the field-by-name JSON, and a save record read back the
// way the save facade reads it, on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/io/RecordJson.h"
#include "platform/log/Log.h"
#include "platform/serial/Json.h"
#include "storydata/save/RecordSetting.h"
#include "storydata/save/SaveRecords.h"
#include "storydata/settings/LanguageSetting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        Platform::Log::SetEcho(false);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        Tovasi::Languages::LanguageSetting setting;
        Platform::JsonUtility::FromJsonOverwrite(text, setting, "fuzz");
    }
    {
        Tovasi::GameFlow::RecordSetting rules;
        Platform::JsonUtility::FromJsonOverwrite(text, rules, "fuzz");
    }
    {
        Tovasi::GameFlow::GameDataDLC record;
        if (Orvane::RecordJson::FromJson(text, record)) {
            record.OnAfterDeserialize();
            (void)Orvane::RecordJson::ToJson(record);
        }
    }
    return 0;
}
