#pragma once
#include <map>
#include <string>
#include <utility>

#include "KVData/KStaticData.h"

// Animation rows that code names. Item and target rows are named by their tables.
enum EAniId : int {
    kAniStartBtn = 1,
    kAniHomeLogo = 2,
    kAniRoomSelect = 4,
    kAniSparkle = 5,
    kAniMenuFrame = 6,
    kAniGiftBox = 7,
    kAniGiftGet = 8,
    kAniGiftEmpty = 9,
    kAniRest = 19,
    kAniHitEffect = 298,
};

// One skeletal animation: the armature file, the armature made from it and the movement played.
class KVAni : public engine::Ref {
public:
    static KVAni* Create(int id);

    int id() const { return id_; }
    const std::string& ani_file_path() const { return ani_file_path_; }
    const std::string& ani_file_name() const { return ani_file_name_; }
    const std::string& ani_name() const { return ani_name_; }
    void set_name(std::string v) { name_ = std::move(v); }
    void set_ani_file_path(std::string v) { ani_file_path_ = std::move(v); }
    void set_ani_file_name(std::string v) { ani_file_name_ = std::move(v); }
    void set_ani_name(std::string v) { ani_name_ = std::move(v); }

    ~KVAni() override = default;

private:
    explicit KVAni(int id) : id_(id) {}
    int id_;
    std::string name_;
    std::string ani_file_path_;
    std::string ani_file_name_;
    std::string ani_name_;
};

class KVAniTbl : public KStaticData {
public:
    static KVAniTbl* SharedAniTbl();

    bool Load(const std::string& path);
    KVAni* ani(int id) const { return KVFindRecord(anis_, id); }
    const std::map<int, KVAni*>& anis() const { return anis_; }
    void Clear() { KVClearRecords(anis_); }
    // Asks the armature store to forget every row's file, in id order. No caller.
    void RemoveAllAniFiles();

    KVAniTbl() = default;
    ~KVAniTbl() override { Clear(); }

private:
    static void RemoveAniFile(const std::string& path);
    std::map<int, KVAni*> anis_;
};
