/*
 * Checks which files the resource and scene loaders agree to open. The fixture builds a temporary
 * folder with a content side and an outside side and points the content root at the first; the
 * tests then add links, a pipe, folders and deeply nested JSON, and load them by name. A refusal
 * has to show twice, as a null result and as an error in the captured log. The content root is
 * shared by the whole process, so it is saved before the change and put back afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Reset.h"
#include "platform/core/Scene.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"

namespace {

namespace fs = std::filesystem;
using namespace Platform;

// Content files that are links, devices, folders or too deeply nested: each is refused with
// a clear error and nothing hangs or crashes.
class ResourceFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        // The process id keeps test processes running at the same moment apart. Tests within one
        // process share the name, so the folder is emptied before it is built.
        dir = fs::temp_directory_path() / ("tovasi-resource-files-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "content/Resources/Inside");
        fs::create_directories(dir / "outside");
        Text(dir / "outside/Secret.txt", "secret");
        Text(dir / "content/Resources/Inside/Plain.txt", "plain");
        previousRoot = Resources::ContentRoot();
        Resources::SetContentRoot((dir / "content").string());
    }
    void TearDown() override {
        // Restored before the folder is deleted, so the content root never names a folder that is
        // gone.
        Resources::SetContentRoot(previousRoot);
        fs::remove_all(dir);
    }
    // The temporary stream closes at the end of the statement, so the text is written out before a
    // loader opens the file.
    static void Text(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
    fs::path R(const std::string& name) const { return dir / "content/Resources" / name; }
    fs::path dir;
    std::string previousRoot;
};

TEST_F(ResourceFilesTest, LinksOutOfTheContentAreRefusedLikeAnyPathOutside) {
    fs::create_symlink(dir / "outside/Secret.txt", R("Secret.txt"));
    // A relative link is followed from the folder that holds it: two levels up from
    // content/Resources is the temporary folder itself.
    fs::create_symlink("../../outside/Secret.txt", R("Relative.txt"));
    // Here the folder on the way is the link, not the file, so checking the last part of the path
    // alone would miss it.
    fs::create_symlink(dir / "outside", R("Away"));
    // Ends inside the content and must load: what counts is where a link leads, not that it is
    // one.
    fs::create_symlink("Inside/Plain.txt", R("Alias.txt"));
    struct Case {
        const char* path;
        const char* expected;  // null: refused
    };
    const Case cases[] = {{"Secret", nullptr},
                          {"Relative", nullptr},
                          {"Away/Secret", nullptr},
                          {"Alias", "plain"},
                          {"Inside/Plain", "plain"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A new capture for each case, so an earlier refusal cannot satisfy a later check.
        LogCapture log;
        auto text = Resources::Load<TextAsset>(c.path);
        if (c.expected) {
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->text, c.expected);
        } else {
            EXPECT_EQ(text, nullptr);
            EXPECT_TRUE(
                log.Contains(std::string("refused path outside the content folder: ") + c.path, LogLevel::Error));
        }
    }
}

TEST_F(ResourceFilesTest, SceneFilesLinkedOutOfTheContentAreRefused) {
    fs::create_directories(dir / "content/Scenes");
    Text(dir / "outside/Away.scene.json", R"({"objects": [{"name": "Stranger"}]})");
    Text(dir / "content/Scenes/Home.scene.json", R"({"objects": [{"name": "Resident"}]})");
    fs::create_symlink(dir / "outside/Away.scene.json", dir / "content/Scenes/Away.scene.json");
    LogCapture log;
    EXPECT_EQ(SceneManager::LoadScene("Away", LoadSceneMode::Additive), nullptr);
    EXPECT_TRUE(log.Contains("refused path outside the content folder: Away", LogLevel::Error));
    // Shows that the folder and the JSON are in order, so the refusal above is due to the link.
    EXPECT_NE(SceneManager::LoadScene("Home", LoadSceneMode::Additive), nullptr);
}

TEST_F(ResourceFilesTest, DevicesFoldersAndDeepNestingGiveAClearError) {
    // Opening a pipe for reading waits for a writer, and /dev/zero never ends. The loader has to
    // look at the kind of file before reading, or this test would not return.
    ASSERT_EQ(::mkfifo(R("Pipe.txt").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", R("Zero.txt"));
    fs::create_directories(R("Folder.txt"));
    // A template whose object holds an array nested far past the limit.
    std::string deep =
        "{\"name\": \"Deep\", \"components\": [], \"x\": " + std::string(50000, '[') + std::string(50000, ']') + "}";
    // The brackets are balanced and the JSON is well formed, so depth is the one thing wrong with
    // it.
    Text(R("Deep.prefab.json"), deep);
    Text(R("DeepMixer.json"), deep);
    for (const char* path : {"Pipe", "Zero", "Folder"}) {
        LogCapture log;
        EXPECT_EQ(Resources::Load<TextAsset>(path), nullptr) << path;
        EXPECT_TRUE(log.Contains("is not a regular file", LogLevel::Error)) << path;
    }
    LogCapture log;
    EXPECT_EQ(Resources::Load<Prefab>("Deep"), nullptr);
    // Checked before the mixer is loaded, so this message belongs to the template.
    EXPECT_TRUE(log.Contains("nested deeper than", LogLevel::Error));
    EXPECT_TRUE(log.Contains("cannot read template 'Deep'", LogLevel::Error));
    EXPECT_EQ(Resources::Load<AudioMixer>("DeepMixer"), nullptr);
    EXPECT_TRUE(log.Contains("cannot read asset 'DeepMixer'", LogLevel::Error));
}

}  // namespace
