/*
 * Keeps bundle entries in insertion order with lookup by name, and converts them to and from a
 * text of five lines per entry. A list owns the order, and a map from name to list iterator finds
 * an entry without a scan, so each change has to keep the two in step. Load parses into a separate
 * catalogue through SetCatalog and takes over its containers only once every number line read has
 * parsed. GetText writes the same five lines in list order.
 */
#include "framework/assetbundle/AssetBundleCatalogs.h"

#include <charconv>
#include <cmath>

namespace Orvane::AssetBundle {

namespace {
// The range covers tab, line feed, vertical tab, form feed and carriage return, so a number line
// ending in a carriage return still parses.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Surrounding white space is allowed, as the number readers of the catalogue's writer allow it.
std::string_view Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsSpace(s[b])) ++b;
    while (e > b && IsSpace(s[e - 1])) --e;
    // The view points into `s`, so it must not outlive that string.
    return std::string_view(s).substr(b, e - b);
}
}  // namespace

bool AssetBundleCatalogs::ParseUInt(const std::string& line, uint32_t& out) {
    std::string_view t = Trim(line);
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    if (t.empty()) return false;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    // The number has to fill the whole trimmed line: "12a" stops at the "a" and fails, though
    // `out` already holds 12. 4294967296 fails as out of range. The plus sign is removed above
    // because from_chars does not accept one.
    return ec == std::errc() && p == t.data() + t.size();
}

bool AssetBundleCatalogs::ParseSize(const std::string& line, float& out) {
    std::string_view t = Trim(line);
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    if (t.empty()) return false;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    return ec == std::errc() && p == t.data() + t.size();
}

std::string AssetBundleCatalogs::FormatSize(float size) {
    char buf[64];
    // Without a precision, to_chars writes the shortest digits that read back as the same float:
    // 1536 gives "1536", while 1e15 gives "1e+15". ParseSize reads both forms.
    auto format = std::fabs(size) < 1e15f ? std::chars_format::fixed : std::chars_format::scientific;
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, size, format);
    return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

bool AssetBundleCatalogs::Load(const std::string& text, std::string* error) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // Blank lines are dropped here, so the line numbers in error messages count only the lines
        // kept.
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    AssetBundleCatalogs parsed;
    // Only full groups of five are read: of 12 lines, the last two are ignored. An empty text
    // gives an empty catalogue and true.
    for (size_t i = 0; i + CATALOG_LINE_NUM <= lines.size(); i += CATALOG_LINE_NUM) {
        uint32_t type = 0, crc = 0;
        float size = 0;
        auto fail = [&](size_t line, const char* what) {
            if (error)
                *error =
                    std::string("catalogue line ") + std::to_string(line + 1) + " is not " + what + ": " + lines[line];
            return false;
        };
        if (!ParseUInt(lines[i + 1], type)) return fail(i + 1, "a package type");
        if (!ParseUInt(lines[i + 3], crc)) return fail(i + 3, "a CRC");
        if (!ParseSize(lines[i + 4], size)) return fail(i + 4, "a size");
        // A name that occurs twice keeps its first position and takes the later entry's values.
        parsed.SetCatalog(std::make_shared<AssetBundleCatalog>(lines[i], static_cast<AssetBundlePackageType>(type),
                                                               Platform::Hash128::Parse(lines[i + 2]), crc, size));
    }
    // Swapped in whole: a catalogue is never left half read.
    m_order = std::move(parsed.m_order);
    // Moving a list keeps iterators to its elements valid, so the map still points into m_order,
    // provided both are moved together.
    m_catalogs = std::move(parsed.m_catalogs);
    return true;
}

std::string AssetBundleCatalogs::GetText() const {
    std::string out;
    for (const auto& c : m_order) {
        out += c->AssetBundleName + "\n" + std::to_string(static_cast<int32_t>(c->PackageType)) + "\n" +
               c->Hash.ToString() + "\n" + std::to_string(c->Crc) + "\n" + FormatSize(c->FileSize) + "\n";
    }
    return out;
}

CatalogPtr AssetBundleCatalogs::GetCatalog(const std::string& name) const {
    auto it = m_catalogs.find(name);
    return it == m_catalogs.end() ? nullptr : *it->second;
}

void AssetBundleCatalogs::SetCatalog(CatalogPtr catalog) {
    // A null entry is ignored, so the list never holds one and the loops can dereference without a
    // check.
    if (!catalog) return;
    auto it = m_catalogs.find(catalog->AssetBundleName);
    if (it != m_catalogs.end()) {
        *it->second = std::move(catalog);
        return;
    }
    // Copied first, because `catalog` is empty once it has been moved into the list.
    const std::string name = catalog->AssetBundleName;
    m_order.push_back(std::move(catalog));
    m_catalogs[name] = std::prev(m_order.end());
}

bool AssetBundleCatalogs::RemoveCatalog(const std::string& name) {
    auto it = m_catalogs.find(name);
    if (it == m_catalogs.end()) return false;
    // The list goes first, as its iterator is stored in the map node erased next. Iterators of the
    // other entries stay valid.
    m_order.erase(it->second);
    m_catalogs.erase(it);
    return true;
}

bool AssetBundleCatalogs::Contains(const std::string& name) const { return m_catalogs.count(name) > 0; }

std::vector<std::string> AssetBundleCatalogs::GetAllAssetBundleNames() const {
    std::vector<std::string> out;
    for (const auto& c : m_order) out.push_back(c->AssetBundleName);
    return out;
}

std::vector<std::string> AssetBundleCatalogs::GetAssetBundleNames(AssetBundlePackageType packageType) const {
    std::vector<std::string> out;
    for (const auto& c : m_order)
        if (c->PackageType == packageType) out.push_back(c->AssetBundleName);
    return out;
}

void AssetBundleCatalogs::Clear() {
    m_order.clear();
    m_catalogs.clear();
}

}  // namespace Orvane::AssetBundle
