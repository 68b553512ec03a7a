/*
 * Loads the bundled demo content through the resource and scene loaders and fails on whatever does
 * not load or logs a warning or worse. The first test walks the Resources folder, picks the loader
 * by file ending or by the type an asset names, then loads the scenes and steps one frame. The
 * second test takes the loaded settings and checks that the keys in both stories' step tables
 * exist in the lists they point to. Each test resets the platform and sets the content root before
 * it loads anything.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/IntroLoopPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/Scene.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/video/VideoClip.h"
#include "services/input/InputSettings.h"
#include "storydata/settings/SettingManager.h"

namespace {

namespace fs = std::filesystem;

// The resource path of a file under "Resources/" without its ending.
std::string ResourcePath(const fs::path& resources, const fs::path& file, const std::string& ending) {
    // The ending is cut off unchecked, so the caller must have matched it first. With ".json",
    // "Resources/Audio/MainMixer.json" becomes "Audio/MainMixer"; generic_string keeps the
    // separators as forward slashes.
    std::string rel = fs::relative(file, resources).generic_string();
    return rel.substr(0, rel.size() - ending.size());
}

// Assets that name no type, with the type the game loads them as.
struct UntypedAsset {
    // Written as ResourcePath returns it, without the ending, because the two are compared as they
    // stand.
    const char* path;
    bool (*load)(const std::string& path);
};
// Turns a typed load into a plain yes or no, so that loaders of different types share one function
// pointer type and fit in one table.
template <class T>
bool LoadAs(const std::string& path) {
    return Platform::Resources::Load<T>(path) != nullptr;
}
// A JSON asset that names no registered type and is not listed here counts as failed, so a new one
// of that kind needs a row with its type.
const UntypedAsset kUntyped[] = {
    {"Settings/InputSetting", &LoadAs<Tovasi::Inputs::InputSettings>},
    {"Audio/MainMixer", &LoadAs<Platform::AudioMixer>},
    {"Audio/Music/Title_Set", &LoadAs<Platform::IntroLoopAudio>},
    {"Audio/Music/Chapter1_Set", &LoadAs<Platform::IntroLoopAudio>},
    {"Audio/Music/Chapter1_Strings_Set", &LoadAs<Platform::IntroLoopAudio>},
    {"Audio/Music/Ending_Set", &LoadAs<Platform::IntroLoopAudio>},
};

// The size test comes first because the subtraction is unsigned: "a.json" has 6 characters and
// ".prefab.json" 12, and 6 - 12 would wrap to a huge position.
bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Every scene, template, settings asset and clip of the bundled demo loads without a single
// warning or error: unknown fields, unknown types, broken references and bad values all log.
TEST(DemoContentLoadTest, EverySceneTemplateAndSettingLoadsWithoutAWarning) {
    Platform::Reset();
    const fs::path root = TOVASI_SOURCE_DIR "/content/demo";
    Platform::Resources::SetContentRoot(root.string());
    const fs::path resources = root / "Resources";

    // Capturing starts before the first load, so the messages of every load below end up in
    // log.lines.
    Platform::LogCapture log;
    int loaded = 0;
    // Failures are gathered instead of asserted on the spot, so one run names all of them.
    std::vector<std::string> failed;
    for (const auto& entry : fs::recursive_directory_iterator(resources)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        // The longer endings are tried before the plain ".json", which would match them too and
        // send a prefab down the settings branch.
        if (EndsWith(name, ".prefab.json")) {
            std::string path = ResourcePath(resources, entry.path(), ".prefab.json");
            if (Platform::Resources::Load<Platform::Prefab>(path))
                ++loaded;
            else
                failed.push_back(path);
        } else if (EndsWith(name, ".clip.json")) {
            std::string path = ResourcePath(resources, entry.path(), ".clip.json");
            if (Platform::Resources::Load<Platform::AudioClip>(path))
                ++loaded;
            else
                failed.push_back(path);
        } else if (EndsWith(name, ".video.json")) {
            std::string path = ResourcePath(resources, entry.path(), ".video.json");
            auto clip = Platform::Resources::Load<Platform::VideoClip>(path);
            // A video has to be playable as well as loaded to count.
            if (clip && clip->IsPlayable())
                ++loaded;
            else
                failed.push_back(path);
        } else if (EndsWith(name, ".controller.json")) {
            std::string path = ResourcePath(resources, entry.path(), ".controller.json");
            if (Platform::Resources::Load<Platform::AnimatorController>(path))
                ++loaded;
            else
                failed.push_back(path);
        } else if (EndsWith(name, ".json")) {
            // A settings asset names its type; it is read as that type.
            std::string path = ResourcePath(resources, entry.path(), ".json");
            Platform::Json j;
            auto text = Platform::Resources::ReadText(entry.path().string());
            ASSERT_TRUE(text && Platform::JsonUtility::Parse(*text, j) && j.is_object()) << path;
            // A missing "$type", or one that is not a string, gives null here and leads to the
            // kUntyped list below.
            const Platform::AssetTypeInfo* type = j.contains("$type") && j["$type"].is_string()
                                                      ? Platform::AssetTypes::FindByName(j["$type"].get<std::string>())
                                                      : nullptr;
            if (!type) {
                bool known = false;
                for (const auto& u : kUntyped)
                    if (path == u.path) {
                        // Set whether or not the load works, so a listed asset that fails is
                        // reported once and not also as having no registered type.
                        known = true;
                        if (u.load(path))
                            ++loaded;
                        else
                            failed.push_back(path);
                    }
                if (!known) failed.push_back(path + " (names no registered type)");
                continue;
            }
            auto asset = Platform::Resources::LoadJsonAsset(path, *type->type, type->create, type->read,
                                                            [](Platform::Asset*) { return true; });
            // typeid of the object gives its dynamic type, so the match is exact: an asset created
            // as a base or derived class of the named type fails.
            if (asset && typeid(*asset) == *type->type)
                ++loaded;
            else
                failed.push_back(path);
        }
    }
    for (const auto& entry : fs::directory_iterator(root / "Scenes")) {
        std::string name = entry.path().filename().string();
        if (!EndsWith(name, ".scene.json")) continue;
        name = name.substr(0, name.size() - std::string(".scene.json").size());
        if (Platform::SceneManager::LoadScene(name, Platform::LoadSceneMode::Additive))
            ++loaded;
        else
            failed.push_back(name);
    }
    // The frame has to run before the log is checked, or warnings raised while the objects are
    // created would be missed.
    Platform::Engine::Step(1.0f / 60.0f);  // additive loads create their objects on the next frame

    // Guards against an empty content tree, where no load could fail and the other checks would
    // pass on nothing.
    EXPECT_GT(loaded, 40);
    for (const auto& f : failed) ADD_FAILURE() << "not loaded: " << f;
    // Levels compare by severity, so Warning itself already fails, with the logged line as the
    // message.
    for (const auto& [level, line] : log.lines) EXPECT_LT(level, Platform::LogLevel::Warning) << line;
    Platform::Reset();
}

// The demo's step tables hold together: no break in their steps, and every key a group names is
// known to the table its type addresses.
TEST(DemoContentLoadTest, TheStoryTablesNameOnlyKnownContent) {
    Platform::Reset();
    Platform::Resources::SetContentRoot(TOVASI_SOURCE_DIR "/content/demo");
    auto* settings = Tovasi::SettingManager::I();
    // Generic because each settings list has its own element type; keyOf builds the key to
    // compare. An empty list knows no key.
    auto has = [](const auto& infos, const std::string& key, auto keyOf) {
        for (const auto& info : infos)
            if (keyOf(info) == key) return true;
        return false;
    };
    for (auto* table : {settings->IngameFlowSetting(), settings->DLCFlowSetting()}) {
        ASSERT_NE(table, nullptr);
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(table->Validate().empty()) << table->Validate().front();
        for (const auto& group : table->Infos) {
            const std::string& value = group.Value;
            using Tovasi::GameFlow::GameFlowType;
            // Starts as true so that group types without a case below pass unchecked.
            bool known = true;
            switch (group.Type) {
                case GameFlowType::Cinema:
                    known = has(settings->CinemaInfos(), value, [](const auto& i) { return i.Key; });
                    break;
                case GameFlowType::Panoramic:
                    known = has(settings->PanoramicInfos(), value, [](const auto& i) { return i.Key; });
                    break;
                case GameFlowType::Puzzle:
                    // A puzzle has no single key field: a group's value must equal the two parts
                    // joined, so Group "A" with Target "B" is found as "A/B".
                    known = has(settings->PuzzleInfos(), value, [](const auto& i) { return i.Group + "/" + i.Target; });
                    break;
                case GameFlowType::NPC_Click:
                    known = has(settings->NPCInfos(), value, [](const auto& i) { return i.Key(); });
                    break;
                default:
                    break;
            }
            EXPECT_TRUE(known) << group.GameFlowId.ToString() << " names " << value;
            // Items are checked for groups of every type, including those the switch lets through.
            for (const auto& item : group.End_Getting)
                EXPECT_TRUE(has(settings->ItemInfos(), item, [](const auto& i) { return i.Key; }))
                    << group.GameFlowId.ToString() << " gives " << item;
        }
    }
    Platform::Reset();
}

}  // namespace
