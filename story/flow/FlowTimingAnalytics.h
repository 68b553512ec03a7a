#pragma once

#include <map>
#include <string>

#include "storydata/records/StoryTypes.h"

namespace Tovasi::GameFlow {

// How long the player spent in a main-story chapter, sent as "Flow" / "ChapterSpent" when the
// chapter ends. The time of an unfinished chapter is kept in the save across runs; a finished
// chapter is marked COMPLETE and not recorded again.
class ChapterSpentAnalytics {
public:
    static constexpr float COMPLETE = -1.0f;

    Chapter RecordingChapter = Chapter::Unknown;
    float StartTime = 0.0f;
    float PreviousPlayTime = 0.0f;

    // A loaded position: carries over the time stored for its chapter. The clock restarts here, so
    // that time already carried over is not counted a second time by the clock.
    void Init(Chapter chapter);
    // The flow acted on its current groups; the first current id decides. Only step 1 starts a
    // recording.
    void OnFlowChanged(int groupId);
    void OnChapterEnd(Chapter completed);
    // Quit or return to the title menu: stores the time so far.
    void OnGameQuit();
};

// How long a puzzle or character group waited from becoming current until the player started it,
// sent as "Flow" / "EnterFlowTime".
class TriggerFlowTimeAnalytic {
public:
    void Register(const std::string& value);
    void Send(const std::string& value);
    bool IsRegistered(const std::string& value) const { return m_registered.count(value) > 0; }

private:
    std::map<std::string, float> m_registered;
};

}  // namespace Tovasi::GameFlow
