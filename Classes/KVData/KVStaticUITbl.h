#pragma once
#include <map>
#include <string>
#include <utility>

#include "KVData/KStaticData.h"

// Screen layout identifiers; the layout table's "ID" uses the same numbers.
// The shell maps each to its logic class and draw order.
enum ELayoutId : int {
    kLayoutLogo = 1,
    kLayoutLoading = 2,
    kLayoutHomePage = 3,
    kLayoutRoomSelect = 4,
    kLayoutGameBackground = 5,
    kLayoutGameContent = 6,
    kLayoutGameMenu = 7,
    kLayoutSnapshot = 8,
    kLayoutGamePass = 9,
    kLayoutMessageBox = 10,
    kLayoutMenuFrame = 11,
};

// One layout: the file made with the layout editor.
class StaticUI : public engine::Ref {
public:
    static StaticUI* Create();

    void set_id(int id) { id_ = id; }
    void set_name(std::string name) { name_ = std::move(name); }
    void set_ui_file(std::string file) { ui_file_ = std::move(file); }
    const std::string& ui_file() const { return ui_file_; }

    ~StaticUI() override = default;

private:
    StaticUI() = default;
    int id_ = 0;
    std::string name_;
    std::string ui_file_;
};

class KVStaticUITbl : public KStaticData {
public:
    static KVStaticUITbl* SharedStaticUITbl();

    bool Load(const std::string& path);
    StaticUI* static_ui(const ELayoutId& id) const { return KVFindRecord(static_ui_tbl_, static_cast<int>(id)); }
    const std::map<int, StaticUI*>& static_ui_tbl() const { return static_ui_tbl_; }
    void Clear() { KVClearRecords(static_ui_tbl_); }

    KVStaticUITbl() = default;
    ~KVStaticUITbl() override { Clear(); }

private:
    std::map<int, StaticUI*> static_ui_tbl_;
};
