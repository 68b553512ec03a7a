/*
 * Parses JSON text behind a depth check: a scan of the raw characters runs first, and the parser
 * gets only text that passed. On failure the output becomes a null value, and Parse alone logs the
 * reason.
 */
#include "platform/serial/Json.h"

namespace Platform {

bool JsonUtility::NestingWithin(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets behind it stay text.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

bool JsonUtility::TryParse(std::string_view text, Json& out, std::string* error) {
    if (!NestingWithin(text, MaxDepth)) {
        out = Json();
        if (error) *error = "nested deeper than " + std::to_string(MaxDepth) + " levels";
        return false;
    }
    // The last argument turns exceptions off, so bad text gives a discarded value instead of a
    // throw.
    out = Json::parse(text.begin(), text.end(), nullptr, false);
    if (out.is_discarded()) {
        out = Json();
        if (error) *error = "not valid JSON";
        return false;
    }
    return true;
}

bool JsonUtility::Parse(const std::string& text, Json& out, const std::string& where) {
    std::string error;
    if (!TryParse(text, out, &error)) {
        Log::Error("[Json] " + error + (where.empty() ? std::string() : ": " + where));
        return false;
    }
    return true;
}

}  // namespace Platform
