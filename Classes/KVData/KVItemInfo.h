#pragma once
#include "KVData/KVStaticItemTbl.h"
#include "engine/base/Ref.h"

// The player's state of one item; the record stays owned by the item table.
class KVItemInfo : public engine::Ref {
public:
    static KVItemInfo* Create(int cls_id);
    // A missing record is reported; the state keeps its initial values and a null record.
    bool Init(int cls_id);
    // Lock from the record, used cleared; the variant and the default dress stay.
    void Reset();

    void use() { is_used_ = true; }
    void reset_used() { is_used_ = false; }
    void set_is_used(bool v) { is_used_ = v; }
    bool is_used() const { return is_used_; }
    bool is_lock() const { return is_lock_; }
    void set_is_lock(bool v) { is_lock_ = v; }
    int current_icon_res_index() const { return current_icon_res_index_; }
    void set_current_icon_res_index(int v) { current_icon_res_index_ = v; }
    bool is_default_dress() const { return is_default_dress_; }
    void set_is_default_dress(bool v) { is_default_dress_ = v; }
    StaticItem* static_item() const { return static_item_; }
    int current_icon_res_id() const;

    ~KVItemInfo() override = default;

private:
    KVItemInfo() = default;
    bool is_lock_ = true;
    int current_icon_res_index_ = -1;
    bool is_default_dress_ = false;
    bool is_used_ = false;
    StaticItem* static_item_ = nullptr;
};
