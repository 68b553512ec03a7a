#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/resources/Resources.h"

namespace Platform {

class AudioMixer;

// A bus of a mixer; sources name the group they play into. Its path is "Master/Music".
class AudioMixerGroup : public Object {
public:
    // The mixer it belongs to; none once that mixer is gone (a group may outlive it).
    AudioMixer* GetAudioMixer() const { return m_mixer.Get(); }
    const std::string& Path() const { return m_path; }

private:
    friend class AudioMixer;
    Ref<AudioMixer> m_mixer;
    std::string m_path;
};

// A stored set of parameter values that the mixer moves to over time.
class AudioMixerSnapshot : public Object {
public:
    AudioMixer* GetAudioMixer() const { return m_mixer.Get(); }
    const std::map<std::string, float>& Values() const { return m_values; }
    // Does nothing once its mixer is gone.
    void TransitionTo(float timeToReach);

private:
    friend class AudioMixer;
    Ref<AudioMixer> m_mixer;
    std::map<std::string, float> m_values;
};

struct AudioMixerGroupData {
    std::string Name;
    std::string Parent;  // empty: under the first group (the master)
    template <class V>
    void Reflect(V& v) {
        v("Name", Name);
        v("Parent", Parent);
    }
};

struct AudioMixerSnapshotData {
    std::string Name;
    std::map<std::string, float> Values;
    template <class V>
    void Reflect(V& v) {
        v("Name", Name);
        v("Values", Values);
    }
};

// A mixer ("PATH.json"): groups by name, exposed float parameters and snapshots.
class AudioMixer : public Asset {
public:
    AudioMixer();
    ~AudioMixer() override;

    // Groups whose path contains `subPath`, in authored order.
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(const std::string& subPath) const;
    std::shared_ptr<AudioMixerGroup> FindGroup(const std::string& name) const;
    const std::vector<std::shared_ptr<AudioMixerGroup>>& AllGroups() const { return m_groups; }
    std::shared_ptr<AudioMixerSnapshot> FindSnapshot(const std::string& name) const;

    // Exposed parameters. A value set here holds until ClearFloat, whatever the snapshots do.
    bool SetFloat(const std::string& name, float value);
    bool GetFloat(const std::string& name, float& value) const;
    bool ClearFloat(const std::string& name);

    void TransitionToSnapshot(const AudioMixerSnapshot& snapshot, float timeToReach);

    void OnLoaded() override;
    template <class V>
    void Reflect(V& v) {
        v("Groups", Groups);
        v("Parameters", Parameters);
        v("Snapshots", Snapshots);
    }

    std::vector<AudioMixerGroupData> Groups;
    std::map<std::string, float> Parameters;
    std::vector<AudioMixerSnapshotData> Snapshots;

    // Engine internals: moves running transitions by `dt` seconds.
    static void AdvanceAll(float dt);

private:
    struct Transition {
        float from = 0, to = 0, duration = 0, elapsed = 0;
    };
    void Advance(float dt);

    std::vector<std::shared_ptr<AudioMixerGroup>> m_groups;
    std::vector<std::shared_ptr<AudioMixerSnapshot>> m_snapshots;
    std::map<std::string, float> m_values;
    std::map<std::string, bool> m_overridden;
    std::map<std::string, Transition> m_transitions;
};

}  // namespace Platform
