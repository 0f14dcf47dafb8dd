#pragma once
#include <map>
#include <string>
#include <utility>

#include "KVData/KStaticData.h"

// The particle table's row "ID" is the value plus one.
enum EParticleType : int {
    kParticleBtnEffect = 0,      // orbits a menu-frame button
    kParticleGamePass = 1,       // top centre of the pass screen
    kParticleUnlock = 2,         // message box and an unlocked sub-menu cell
    kParticleUnlockMessage = 3,  // message box centre before the congratulation
};

class KVParticle : public engine::Ref {
public:
    static KVParticle* Create();

    // The node name given to the particle node, by which it is found again.
    const std::string& name() const { return name_; }
    const std::string& res_file() const { return res_file_; }
    void set_id(int id) { id_ = id; }
    void set_name(std::string v) { name_ = std::move(v); }
    void set_res_file(std::string v) { res_file_ = std::move(v); }

    ~KVParticle() override = default;

private:
    KVParticle() = default;
    int id_ = 0;
    std::string name_;
    std::string res_file_;
};

class KVParticleTbl : public KStaticData {
public:
    static KVParticleTbl* SharedParticalTbl();

    bool Load(const std::string& path);
    // Id 0 is never a row (the enumeration starts at row 1): logged, then looked up.
    KVParticle* particle(int id) const;
    KVParticle* particle(const EParticleType& type) const { return particle(static_cast<int>(type) + 1); }
    void Clear() { KVClearRecords(particles); }

    KVParticleTbl() = default;
    ~KVParticleTbl() override { Clear(); }

private:
    std::map<int, KVParticle*> particles;
};
