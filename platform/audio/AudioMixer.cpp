/*
 * Turns authored groups, parameters and snapshots into runtime objects and moves parameter values
 * linearly over time. OnLoaded builds the objects and fills the value map, on which SetFloat,
 * snapshot transitions and Advance then all work. SetFloat marks a name as overridden, and
 * transitions pass over it until ClearFloat. Each mixer enters itself in a process-wide list,
 * which AdvanceAll walks.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>

#include "platform/log/Log.h"

namespace Platform {

namespace {
std::vector<AudioMixer*>& Mixers() {
    static auto* list = new std::vector<AudioMixer*>();  // never destroyed: outlives every member
    return *list;
}
}  // namespace

void AudioMixerSnapshot::TransitionTo(float timeToReach) {
    if (AudioMixer* mixer = m_mixer.Get()) mixer->TransitionToSnapshot(*this, timeToReach);
}

AudioMixer::AudioMixer() { Mixers().push_back(this); }

AudioMixer::~AudioMixer() {
    auto& list = Mixers();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void AudioMixer::OnLoaded() {
    m_groups.clear();
    m_snapshots.clear();
    // The first entry has to be a root, because the paths below hang from it. A list that is empty
    // or starts with a child gets a "Master" put in front.
    if (Groups.empty() || !Groups.front().Parent.empty())
        Groups.insert(Groups.begin(), AudioMixerGroupData{"Master", ""});
    std::map<std::string, std::string> paths;
    for (size_t i = 0; i < Groups.size(); ++i) {
        const auto& g = Groups[i];
        std::string path = g.Name;
        if (i > 0) {
            std::string parent = g.Parent.empty() ? Groups.front().Name : g.Parent;
            // The map holds only the groups already passed, so a parent must be listed before its
            // children. "Boss" with parent "Music" becomes "Master/Music/Boss" if "Music" came
            // earlier, and "Master/Boss" with a warning if not.
            auto it = paths.find(parent);
            if (it == paths.end()) {
                Log::Warning("[AudioMixer] '" + Name() + "': group '" + g.Name + "' names unknown parent '" + parent +
                             "', placed under the master");
                path = Groups.front().Name + "/" + g.Name;
            } else {
                path = it->second + "/" + g.Name;
            }
        }
        // emplace keeps the first path when a name occurs twice, so later children go under the
        // first group of that name.
        paths.emplace(g.Name, path);
        auto group = std::make_shared<AudioMixerGroup>();
        group->SetName(g.Name);
        group->m_mixer = this;
        group->m_path = path;
        m_groups.push_back(group);
    }
    m_values = Parameters;
    for (const auto& s : Snapshots) {
        auto snap = std::make_shared<AudioMixerSnapshot>();
        snap->SetName(s.Name);
        snap->m_mixer = this;
        snap->m_values = s.Values;
        m_snapshots.push_back(snap);
    }
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(const std::string& subPath) const {
    std::vector<std::shared_ptr<AudioMixerGroup>> out;
    for (const auto& g : m_groups)
        if (g->Path().find(subPath) != std::string::npos) out.push_back(g);
    return out;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(const std::string& name) const {
    for (const auto& g : m_groups)
        if (g->Name() == name) return g;
    return nullptr;
}

std::shared_ptr<AudioMixerSnapshot> AudioMixer::FindSnapshot(const std::string& name) const {
    for (const auto& s : m_snapshots)
        if (s->Name() == name) return s;
    return nullptr;
}

bool AudioMixer::SetFloat(const std::string& name, float value) {
    auto it = m_values.find(name);
    if (it == m_values.end()) return false;
    it->second = value;
    m_overridden[name] = true;
    // A transition still running would overwrite the new value on the next Advance.
    m_transitions.erase(name);
    return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& value) const {
    auto it = m_values.find(name);
    if (it == m_values.end()) return false;
    value = it->second;
    return true;
}

bool AudioMixer::ClearFloat(const std::string& name) {
    if (!m_values.count(name)) return false;
    // Only the mark is removed. The value stays as it is until a later transition or SetFloat
    // changes it.
    m_overridden.erase(name);
    return true;
}

void AudioMixer::TransitionToSnapshot(const AudioMixerSnapshot& snapshot, float timeToReach) {
    for (const auto& [name, target] : snapshot.Values()) {
        auto it = m_values.find(name);
        if (it == m_values.end() || m_overridden.count(name)) continue;
        if (timeToReach <= 0) {
            it->second = target;
            m_transitions.erase(name);
        } else {
            // Starts from the present value, so replacing a running transition causes no jump.
            m_transitions[name] = Transition{it->second, target, timeToReach, 0};
        }
    }
}

void AudioMixer::Advance(float dt) {
    for (auto it = m_transitions.begin(); it != m_transitions.end();) {
        Transition& t = it->second;
        t.elapsed += dt;
        // The duration is above zero here, since TransitionToSnapshot applies shorter times at
        // once. From -80 to 0 over 2 s, 0.5 s gives k = 0.25 and a value of -60.
        float k = std::min(1.0f, t.elapsed / t.duration);
        m_values[it->first] = t.from + (t.to - t.from) * k;
        if (k >= 1.0f)
            it = m_transitions.erase(it);
        else
            ++it;
    }
}

void AudioMixer::AdvanceAll(float dt) {
    auto list = Mixers();
    for (AudioMixer* m : list)
        if (!m->m_transitions.empty()) m->Advance(dt);
}

}  // namespace Platform
