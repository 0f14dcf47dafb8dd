/*
 * Names the background ids and maps each to a record holding its picture file. Load fills the map,
 * after which static_ui_background turns an enum value into its record.
 */
#pragma once
#include <map>
#include <string>
#include <utility>

#include "KVData/KStaticData.h"

// The background table's "ID" itself. 0 shows no picture and is never looked up.
enum EUIBackgroundId : int {
    kUIBackgroundNone = 0,
    kUIBackgroundHomePage = 1,
    kUIBackgroundRoomSelect = 2,
    kUIBackgroundSpa = 3,
    kUIBackgroundDressup = 4,
    kUIBackgroundMakeover = 5,
    // The photo scenes are consecutive, so scene n has id n + 5; scene 6 is 11.
    kUIBackgroundPhotoScene1 = 6,
    kUIBackgroundPhotoScene2 = 7,
    kUIBackgroundPhotoScene3 = 8,
    kUIBackgroundPhotoScene4 = 9,
    kUIBackgroundPhotoScene5 = 10,
    kUIBackgroundPhotoScene6 = 11,
};

class StaticUIBackground : public engine::Ref {
public:
    static StaticUIBackground* Create();

    void set_id(int id) { id_ = id; }
    void set_name(std::string name) { name_ = std::move(name); }
    void set_bg_file(std::string file) { bg_file_ = std::move(file); }
    // The reference points into the record and lasts only as long as the record does.
    const std::string& bg_file() const { return bg_file_; }

    ~StaticUIBackground() override = default;

private:
    StaticUIBackground() = default;
    int id_ = 0;
    std::string name_;
    std::string bg_file_;
};

class KVStaticUIBackgroundTbl : public KStaticData {
public:
    static KVStaticUIBackgroundTbl* SharedStaticUIBackgroundTbl();

    // Reads "BackgroundFlie" (the table's own spelling).
    bool Load(const std::string& path);
    // Ids are used as they are, with no offset, so the enum values must stay equal to the table's
    // ids.
    StaticUIBackground* static_ui_background(const EUIBackgroundId& id) const {
        return KVFindRecord(static_ui_background_tbl_, static_cast<int>(id));
    }
    const std::map<int, StaticUIBackground*>& static_ui_background_tbl() const { return static_ui_background_tbl_; }
    void Clear() { KVClearRecords(static_ui_background_tbl_); }

    KVStaticUIBackgroundTbl() = default;
    ~KVStaticUIBackgroundTbl() override { Clear(); }

private:
    // Keyed by "ID"; the raw pointers need Clear to let the records go.
    std::map<int, StaticUIBackground*> static_ui_background_tbl_;
};
