/*
 * Keeps a process-wide registry of armature definitions read from files and finds them by name.
 * addFile resolves a path, parses the file, loads its atlases and stores the result under the full
 * path. files_ holds the data, order_ the sequence of adding, and byName_ an index derived from
 * both, so a file added or removed must be followed by reindex.
 */
#include <algorithm>

#include "engine/anim/ArmatureData.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrame.h"

namespace engine {
namespace {

ArmatureStore* g_store = nullptr;
bool g_destroyed = false;

}  // namespace

ArmatureStore* ArmatureStore::getInstance() {
    if (!g_store) {
        if (g_destroyed) log("ArmatureStore: used after destroyInstance; recreated");
        g_store = new ArmatureStore();
    }
    return g_store;
}

void ArmatureStore::destroyInstance() {
    if (!g_store) return;
    delete g_store;
    g_store = nullptr;
    // Set only when an instance was really deleted, so a destroy before first use does not make
    // getInstance log a re-creation.
    g_destroyed = true;
}

bool ArmatureStore::addFile(const std::string& path) {
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPath(path);
    if (full.empty()) {
        logError("armature: file not found: %s", path.c_str());
        return false;
    }
    // A file already stored is not read again; picking up changes on disk takes removeFile first.
    if (files_.count(full)) return true;
    ArmatureFileData data;
    if (!parseArmatureFile(fu->readText(full), path, data)) return false;

    // A missing or failed atlas is only logged: the armatures are still stored and the result is
    // still true.
    for (const auto& atlas : data.atlases) {
        std::string atlasPath = fu->fullPathFrom(atlas, full);
        if (atlasPath.empty()) {
            logError("armature %s: atlas %s not found", path.c_str(), atlas.c_str());
        } else if (!(atlasLoader_ ? atlasLoader_(atlasPath) : FrameCache::getInstance()->addFromPlist(atlasPath))) {
            logError("armature %s: atlas %s not loaded", path.c_str(), atlas.c_str());
        }
    }
    for (const auto& a : data.armatures) {
        auto it = byName_.find(a->name);
        if (it != byName_.end()) {
            log("armature %s: \"%s\" replaces the one from %s", path.c_str(), a->name.c_str(), it->second.file.c_str());
        }
    }
    files_.emplace(full, std::move(data));
    order_.push_back(full);
    reindex();
    return true;
}

void ArmatureStore::removeFile(const std::string& path) {
    std::string full = FileUtils::getInstance()->fullPath(path);
    auto it = files_.find(full);
    if (it == files_.end()) it = files_.find(path);  // the file may be gone from disk
    if (it == files_.end()) return;
    // it->first is the key inside files_, so order_ has to be cleaned before the erase destroys
    // it.
    order_.erase(std::remove(order_.begin(), order_.end(), it->first), order_.end());
    files_.erase(it);
    reindex();
}

bool ArmatureStore::hasFile(const std::string& path) const {
    std::string full = FileUtils::getInstance()->fullPath(path);
    return files_.count(full) > 0 || files_.count(path) > 0;
}

std::shared_ptr<const ArmatureData> ArmatureStore::data(const std::string& name) const {
    auto it = byName_.find(name);
    // Ownership is shared, so an armature held by a caller outlives removeFile and purge.
    return it == byName_.end() ? nullptr : it->second.data;
}

void ArmatureStore::purge() {
    files_.clear();
    order_.clear();
    byName_.clear();
}

// Later files win a shared name; removing one uncovers the earlier definition.
void ArmatureStore::reindex() {
    byName_.clear();
    for (const auto& full : order_) {
        // operator[] would insert an empty entry for an unknown path, so order_ and files_ must
        // hold the same paths.
        for (const auto& a : files_[full].armatures) byName_[a->name] = Entry{a, full};
    }
}

}  // namespace engine
