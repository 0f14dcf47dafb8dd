#pragma once
#include <string>

#include "KVData/KStaticData.h"

// "data/config.json": the paths of the eleven data tables (element 0 of its array).
class KVConfigTbl : public KStaticData {
public:
    static KVConfigTbl* SharedConfigTbl();

    // A missing key or one that is not a string leaves that path empty (logged);
    // a first element that is not an object leaves all eleven empty. Always true
    // unless the parse reports failure, which it never does.
    bool Load(const std::string& path);

    const std::string& ani_tbl_file() const { return ani_tbl_file_; }
    const std::string& static_role_tbl_file() const { return static_role_tbl_file_; }
    const std::string& static_item_tbl_file() const { return static_item_tbl_file_; }
    const std::string& static_monster_tbl_file() const { return static_monster_tbl_file_; }
    const std::string& static_ui_tbl_file() const { return static_ui_tbl_file_; }
    const std::string& static_ui_bg_tbl_file() const { return static_ui_bg_tbl_file_; }
    const std::string& partical_tbl_file() const { return partical_tbl_file_; }
    const std::string& icon_res_tbl_file() const { return icon_res_tbl_file_; }
    const std::string& game_res_tbl_file() const { return game_res_tbl_file_; }
    const std::string& audio_tbl_file() const { return audio_tbl_file_; }
    const std::string& static_unlock_tbl_file() const { return static_unlock_tbl_file_; }

    KVConfigTbl() = default;
    ~KVConfigTbl() override = default;

private:
    std::string ani_tbl_file_;
    std::string static_role_tbl_file_;
    std::string static_item_tbl_file_;
    std::string static_monster_tbl_file_;
    std::string static_ui_tbl_file_;
    std::string static_ui_bg_tbl_file_;
    std::string partical_tbl_file_;
    std::string icon_res_tbl_file_;
    std::string game_res_tbl_file_;
    std::string audio_tbl_file_;
    std::string static_unlock_tbl_file_;
};
