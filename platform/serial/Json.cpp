#include "platform/serial/Json.h"

namespace Platform {

bool JsonUtility::Parse(const std::string& text, Json& out, const std::string& where) {
    out = Json::parse(text, nullptr, false);
    if (out.is_discarded()) {
        Log::Error("[Json] not valid JSON" + (where.empty() ? std::string() : ": " + where));
        out = Json();
        return false;
    }
    return true;
}

}  // namespace Platform
