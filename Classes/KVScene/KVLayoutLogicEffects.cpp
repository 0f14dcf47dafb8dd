// The screens' particles, armatures and layout timelines, named by the data tables. Nothing
// is kept in the logic: what they make belongs to the node tree.
#include "KVData/KVAniTbl.h"
#include "KVAssert.h"
#include "KVData/KVParticleTbl.h"
#include "KVScene/KVLayoutLogic.h"
#include "KVScene/KVLayoutManager.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureData.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/ui/Timelines.h"

// Split out of KVLayoutLogic.cpp; its lines keep the logic class's path.
#undef KV_SOURCE_PATH
// Puts table-driven effects on a screen's nodes and controls them afterwards through the node
// tree. An id is looked up in its data table, the row supplies the resource file and the name, and
// the new node goes under the parent the caller passes. Particles are found again by the row's
// name, while armatures carry a tag and are driven through the pointer that AddAnimation returned.
// Timelines are not created here but addressed by the screen's own layout file path plus a name. A
// failed table lookup is reported and ends in null or no action.
#define KV_SOURCE_PATH() std::string("Classes/KVScene/KVLayoutLogic")

using engine::Armature;
using engine::Node;
using engine::Vec2;

namespace {
}  // namespace

// ---- particles ----

engine::ParticleSystem* KVLayoutLogic::AddParticle(EParticleType type, Node* parent, const Vec2& pos, bool replace) {
    if (!parent) {
        KV_ASSERT(false, "");
        return nullptr;
    }
    // With `replace`, one lookup serves both steps, since RemoveParticle hands back the row it
    // used. The old effect goes before the new one is loaded, so a failed load leaves the parent
    // with neither. Without it, effects of one type can pile up under the same name.
    KVParticle* row = replace ? RemoveParticle(type, parent) : KVParticleTbl::SharedParticalTbl()->particle(type);
    if (!row) {
        KV_ASSERT(false, "");
        return nullptr;
    }
    engine::ParticleSystem* particle = engine::ParticleSystem::createWithFile(row->res_file());
    if (!particle) {
        KV_ASSERT(false, "");
        return nullptr;
    }
    // RemoveParticle searches the parent's children for this name, so it must stay the row's name
    // while the effect lives.
    particle->setName(row->name());
    parent->addChild(particle);
    particle->setPosition(pos);
    return particle;
}

// Returns the table row, not a success flag: non-null says that the type exists, not that a child
// was removed. At most one matching child goes per call.
KVParticle* KVLayoutLogic::RemoveParticle(EParticleType type, Node* parent) {
    KVParticle* row = KVParticleTbl::SharedParticalTbl()->particle(type);
    if (!row) {
        KV_ASSERT(false, "");
        return nullptr;
    }
    if (!parent) {
        KV_ASSERT(false, "");
        return row;
    }
    if (Node* old = parent->getChildByName(row->name())) parent->removeChild(old, true);
    return row;
}

// ---- armatures ----

namespace {
// The armature's movement player, or null (logged in the caller's name) without an armature.
engine::ArmaturePlayer* PlayerOf(Armature* armature, const char* operation, int line) {
    if (!armature) {
        engine::assertFailed("", KV_SOURCE_PATH().c_str(), operation, line);
        return nullptr;
    }
    return armature->player();
}
}  // namespace

void KVLayoutLogic::PlayAnimation(Armature* armature, const std::string& movement) {
    engine::ArmaturePlayer* player = PlayerOf(armature, __func__, __LINE__);
    if (!player) return;
    armature->setVisible(true);
    player->stop();
    player->play(movement, -1, -1);
}

void KVLayoutLogic::PlayAnimation(Armature* armature, int aniId) {
    KVAni* row = KVAniTbl::SharedAniTbl()->ani(aniId);
    if (!row) {
        KV_ASSERT(false, "");
        return;
    }
    PlayAnimation(armature, row->ani_name());
}

// This query has a side effect: like pause, resume and IsAnimationPause, it makes the armature
// visible.
bool KVLayoutLogic::IsAnimationPlay(Armature* armature) {
    engine::ArmaturePlayer* player = PlayerOf(armature, __func__, __LINE__);
    if (!player) return false;
    armature->setVisible(true);
    return player->isPlaying();
}

void KVLayoutLogic::PauseAnimation(Armature* armature) {
    engine::ArmaturePlayer* player = PlayerOf(armature, __func__, __LINE__);
    if (!player) return;
    armature->setVisible(true);
    player->pause();
}

void KVLayoutLogic::ResumeAnimation(Armature* armature) {
    engine::ArmaturePlayer* player = PlayerOf(armature, __func__, __LINE__);
    if (!player) return;
    armature->setVisible(true);
    player->resume();
}

bool KVLayoutLogic::IsAnimationPause(Armature* armature) {
    engine::ArmaturePlayer* player = PlayerOf(armature, __func__, __LINE__);
    if (!player) return false;
    armature->setVisible(true);
    return player->isPaused();
}

// Visibility is left alone, so an armature that was showing stays on screen after it stops.
void KVLayoutLogic::StopAnimation(Armature* armature) {
    engine::ArmaturePlayer* player = PlayerOf(armature, __func__, __LINE__);
    if (player) player->stop();
}

// The id doubles as the child's tag, so the armature can be found under its parent by the table
// id.
Armature* KVLayoutLogic::AddAnimation(int aniId, Node* parent, const Vec2& pos) {
    KVAni* row = KVAniTbl::SharedAniTbl()->ani(aniId);
    if (!row) {
        KV_ASSERT(false, "");
        return nullptr;
    }
    return AddAnimation(row->ani_file_path(), row->ani_file_name(), parent, aniId, pos);
}

Armature* KVLayoutLogic::AddAnimation(const std::string& filePath, const std::string& armatureName, Node* parent,
                                      int tag, const Vec2& pos) {
    if (!parent) {
        KV_ASSERT(false, "");
        return nullptr;
    }
    engine::ArmatureStore::getInstance()->addFile(filePath);
    Armature* armature = Armature::create(armatureName);
    if (!armature) {
        KV_ASSERT(false, "");
        return nullptr;
    }
    armature->setTag(tag);
    parent->addChild(armature, parent->getLocalZOrder(), tag);
    // A position of exactly (0, 0) stands for the parent's anchor point, while (0, 1) is taken
    // literally. Passing the origin therefore does not place the armature at the parent's origin,
    // unless the anchor is there.
    if (pos.x == 0 && pos.y == 0) {
        armature->setPosition(parent->getAnchorPointInPoints());
    } else {
        armature->setPosition(pos);
    }
    // Shown by the first PlayAnimation.
    armature->setVisible(false);
    return armature;
}

Armature* KVLayoutLogic::AddAnimationAndPlay(int aniId, Node* parent, const Vec2& pos) {
    Armature* armature = AddAnimation(aniId, parent, pos);
    // The row needs no second null check: AddAnimation returns an armature only after the same
    // lookup succeeded.
    if (armature) PlayAnimation(armature, KVAniTbl::SharedAniTbl()->ani(aniId)->ani_name());
    return armature;
}

Armature* KVLayoutLogic::AddAnimationAndPlay(const std::string& filePath, const std::string& armatureName,
                                             const std::string& movement, Node* parent, int tag, const Vec2& pos) {
    Armature* armature = AddAnimation(filePath, armatureName, parent, tag, pos);
    if (armature) PlayAnimation(armature, movement);
    return armature;
}

// ---- timelines of this screen's layout file ----

engine::ui::Timeline* KVLayoutLogic::GetUIAnimation(const std::string& name) {
    return engine::ui::Timelines::getInstance()->get(KVLayoutManager::GetLayerFilePath(id()), name);
}

void KVLayoutLogic::StopUIAnimation(const std::string& name) {
    if (engine::ui::Timeline* timeline = GetUIAnimation(name)) engine::ui::Timelines::getInstance()->stop(timeline);
}

void KVLayoutLogic::PlayUIAnimation(const std::string& name, EndCall fn) {
    // An empty `fn` becomes an empty Callback; otherwise the selector is bound to this logic
    // object.
    engine::ui::Timelines::getInstance()->play(KVLayoutManager::GetLayerFilePath(id()), name,
                                               fn ? Bind(this, fn.selector()) : Callback());
}
