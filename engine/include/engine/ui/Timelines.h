#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/ui/LayoutData.h"

namespace engine::ui {

class Widget;
class Timelines;

// A named timeline of a layout file, driving the widgets (by id) of the latest tree loaded
// from that file. Before a track's first key its property keeps its value; it takes each key's
// value at its time, linear in between, and holds the last.
class Timeline : public Ref {
public:
    const std::string& file() const { return file_; }
    const std::string& name() const { return name_; }
    float duration() const { return data_.duration; }
    bool isLoop() const { return data_.loop; }
    bool isPlaying() const { return playing_; }
    float elapsed() const { return elapsed_; }
    const TimelineData& data() const { return data_; }
    // Sets every tracked property to its value at time t.
    void apply(float t) const;

private:
    friend class Timelines;
    Timeline() = default;
    void tick(float dt);
    void finish();

    std::string file_, name_;
    TimelineData data_;
    const std::map<int, Widget*>* targets_ = nullptr;  // the file's entry
    bool playing_ = false;
    bool endCalled_ = false;
    float elapsed_ = 0;
    std::function<void()> onEnd_;
};

// The timelines of every loaded layout file, under the path the file was loaded with.
class Timelines {
public:
    static Timelines* getInstance();
    static void destroyInstance();

    // Replaces what `file` had; `targets` are the new tree's widgets by id.
    void registerFile(const std::string& file, const std::map<std::string, TimelineData>& timelines,
                      const std::map<int, Widget*>& targets);
    void removeFile(const std::string& file);
    // Null when the file (exactly as loaded) or the name is unknown.
    Timeline* get(const std::string& file, const std::string& name) const;
    // Starts (or restarts) it; `onEnd` runs once when the duration is reached. Null (logged)
    // when unknown.
    Timeline* play(const std::string& file, const std::string& name, std::function<void()> onEnd = {});
    void stop(Timeline* timeline);
    void stop(const std::string& file, const std::string& name);
    void purge();

    // Called by every widget's destructor.
    static void widgetDestroyed(Widget* w);

private:
    Timelines() = default;
    ~Timelines();
    struct FileEntry {
        std::map<std::string, RefPtr<Timeline>> timelines;
        std::map<int, Widget*> targets;
    };
    std::map<std::string, FileEntry> files_;
    std::set<const Widget*> bound_;
};

}  // namespace engine::ui
