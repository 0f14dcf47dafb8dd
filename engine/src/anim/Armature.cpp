/*
 * Builds a skeleton of bone nodes from stored armature data and places them according to their
 * poses. init adds each Bone directly to the armature, even when the data gives it a parent bone,
 * so layoutBones has to combine the parent transforms itself, in the order held in parentFirst_.
 * Once the armature enters the scene, a scheduled callback advances player_. A bone keeps a list
 * of displays and an index of the current one; show swaps the attached node, both for explicit
 * changes and for those made by a movement.
 */
#include "engine/anim/Armature.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {

const char* const kUpdateKey = "armature";

// An empty name or a failed load gives a bare node, and the anchor and offset of the data are
// applied only to a loaded sprite.
Node* makeDisplay(const DisplayData& d, const std::string& armature, const std::string& bone) {
    if (d.name.empty()) return Node::create();
    Sprite* s = d.kind == DisplayData::Kind::Frame ? Sprite::createWithFrameName(d.name) : Sprite::create(d.name);
    if (!s) {
        // Keep the slot so the indices of the movement's display keys stay right.
        logError("armature %s: bone %s: display %s cannot be loaded; shown empty", armature.c_str(), bone.c_str(),
                 d.name.c_str());
        return Node::create();
    }
    s->setAnchorPoint(d.anchor);
    s->setPosition(d.x, d.y);
    return s;
}

float degrees(float radians) { return radians * 57.29577951308232f; }

}  // namespace

// --- Bone -------------------------------------------------------------------------------

Armature* Bone::armature() const { return dynamic_cast<Armature*>(parent()); }

Node* Bone::displayNode() const {
    return current_ >= 0 ? displays_[static_cast<std::size_t>(current_)].node.get() : nullptr;
}

const std::string& Bone::displayName(int index) const {
    static const std::string none;
    if (index < 0 || index >= displayCount()) return none;
    return displays_[static_cast<std::size_t>(index)].name;
}

// An index of -1 means nothing is shown, and one out of range is treated the same way. The old
// node is read before current_ changes, because displayNode looks it up through current_.
void Bone::show(int index) {
    if (index < -1 || index >= displayCount()) index = -1;
    Node* old = displayNode();
    Node* next = index >= 0 ? displays_[static_cast<std::size_t>(index)].node.get() : nullptr;
    current_ = index;
    if (old == next) return;
    // Without cleanup: a display keeps its own actions for when it is shown again.
    if (old && old->parent() == this) removeChild(old, false);
    if (next && !next->parent()) addChild(next);
}

void Bone::addDisplay(Node* display, int index) {
    if (!display) {
        logError("bone %s: null display not added", getName().c_str());
        return;
    }
    if (index < 0 || index > displayCount()) {
        logError("bone %s: display index %d outside 0..%d; not added", getName().c_str(), index, displayCount());
        return;
    }
    if (display->parent() && display->parent() != this) {
        logError("bone %s: display already has a parent; not added", getName().c_str());
        return;
    }
    Display d{RefPtr<Node>(display), display->getName()};
    if (index == displayCount()) {
        displays_.push_back(std::move(d));
        return;
    }
    const bool shown = index == current_;
    // The old node is detached while its slot still holds it. If the slot were overwritten first,
    // show could no longer find that node and it would stay attached to the bone.
    if (shown) show(-1);
    displays_[static_cast<std::size_t>(index)] = std::move(d);
    if (shown) show(index);
}

void Bone::changeDisplay(int index, bool force) {
    if (index < -1 || index >= displayCount()) {
        logError("bone %s: no display %d (%d displays)", getName().c_str(), index, displayCount());
        return;
    }
    // A forced display makes showFromMovement do nothing until a later change passes force as
    // false.
    forced_ = force;
    show(index);
}

bool Bone::changeDisplayByName(const std::string& name, bool force) {
    for (int i = 0; i < displayCount(); ++i) {
        if (displays_[static_cast<std::size_t>(i)].name == name) {
            changeDisplay(i, force);
            return true;
        }
    }
    logError("bone %s: no display named %s", getName().c_str(), name.c_str());
    return false;
}

void Bone::removeDisplay(int index) {
    if (index < 0 || index >= displayCount()) {
        logError("bone %s: no display %d to remove (%d displays)", getName().c_str(), index, displayCount());
        return;
    }
    // With display 2 shown, removing display 0 leaves current_ at 1. Removing display 2 itself
    // detaches it first and leaves -1.
    int shown = current_;
    if (shown == index) {
        show(-1);
        shown = -1;
    }
    displays_.erase(displays_.begin() + index);
    // Same node, one index lower: only the number changes.
    current_ = shown > index ? shown - 1 : shown;
}

// An index past the list leaves the present display alone, whereas show would hide it. An index of
// -1 does hide it, unless the display is forced.
void Bone::showFromMovement(int index) {
    if (forced_ || index == current_) return;
    if (index < -1 || index >= displayCount()) return;
    show(index);
}

// --- Armature ---------------------------------------------------------------------------

Armature::Armature() : player_(this) { cascadeColor_ = true; }

Armature::~Armature() = default;

Armature* Armature::create(const std::string& name) {
    auto* a = new Armature();
    if (!a->init(name)) {
        a->release();
        return nullptr;
    }
    a->autorelease();
    return a;
}

bool Armature::init(const std::string& name) {
    if (data_) {
        logError("armature %s: initialised twice", name.c_str());
        return false;
    }
    data_ = ArmatureStore::getInstance()->data(name);
    if (!data_) {
        logError("armature: no armature named %s", name.c_str());
        return false;
    }
    const Rect& b = data_->bounds;
    const float w = b.size.width, h = b.size.height;
    setContentSize(b.size);
    // Bounds with x -50 and width 100 give an anchor of 0.5 and an origin_.x of 50, so the
    // skeleton's zero point falls on the anchor. An axis of size zero gets 0 for both, which
    // avoids the division.
    setAnchorPoint(Vec2(w != 0 ? -b.origin.x / w : 0, h != 0 ? -b.origin.y / h : 0));
    origin_ = Vec2(w != 0 ? -b.origin.x : 0, h != 0 ? -b.origin.y : 0);

    const std::size_t n = data_->bones.size();
    for (std::size_t i = 0; i < n; ++i) {
        const BoneData& bd = data_->bones[i];
        Bone* bone = new Bone();
        bone->index_ = static_cast<int>(i);
        bone->setName(bd.name);
        bone->setCascadeColorEnabled(true);
        for (const DisplayData& d : bd.displays) {
            bone->displays_.push_back({RefPtr<Node>(makeDisplay(d, data_->name, bd.name)), d.name});
        }
        bone->pose_ = Bone::Pose{bd.x, bd.y, bd.rotation, bd.scaleX, bd.scaleY, 255};
        bone->show(bd.displays.empty() ? -1 : 0);
        // Children sort stably by z: bones draw by z, then file order.
        addChild(bone, bd.z);
        // addChild has taken its own hold on the bone, so the reference from new is given back
        // only after it.
        bone->release();
        bones_.push_back(bone);
    }
    // Parents before children, whatever the file order.
    std::vector<bool> placed(n, false);
    // Each pass places the bones whose parent is already placed. If bone 0 has parent 1 and bone 1
    // is a root, the first pass places 1 and the second places 0, giving {1, 0}. The loop ends
    // only if the parents form no cycle, which readBones ensures when it loads the data.
    while (parentFirst_.size() < n) {
        for (std::size_t i = 0; i < n; ++i) {
            const int p = data_->bones[i].parentIndex;
            if (!placed[i] && (p < 0 || placed[static_cast<std::size_t>(p)])) {
                placed[i] = true;
                parentFirst_.push_back(static_cast<int>(i));
            }
        }
    }
    layoutBones();
    return true;
}

const std::string& Armature::armatureName() const {
    static const std::string none;
    return data_ ? data_->name : none;
}

Bone* Armature::bone(const std::string& name) const {
    for (Bone* b : bones_) {
        if (b->getName() == name) return b;
    }
    return nullptr;
}

void Armature::onEnter() {
    Node::onEnter();
    // Entering again finds the key and adds no second callback, which would advance the player
    // twice in a frame.
    if (!isScheduled(kUpdateKey)) {
        schedule(
            [this](float dt) {
                if (!player_.startedThisFrame()) player_.update(dt);
            },
            kUpdateKey);
    }
}

// A parent's result must be in skeleton before its children read it. For a parent at x 10 with
// scale 2 and a child at x 5, both unrotated, the child lands at 5 * 2 + 10 = 20, and toNode then
// adds origin_.x. Opacity is taken from the bone's own pose and does not pass from parent to
// child.
void Armature::layoutBones() {
    std::vector<AffineTransform> skeleton(bones_.size());
    const AffineTransform toNode = AffineTransform::translation(origin_.x, origin_.y);
    for (int i : parentFirst_) {
        Bone* bone = bones_[static_cast<std::size_t>(i)];
        const Bone::Pose& p = bone->pose_;
        AffineTransform t = AffineTransform::scale(p.scaleX, p.scaleY)
                                .concat(AffineTransform::rotation(p.rotation))
                                .concat(AffineTransform::translation(p.x, p.y));
        const int parent = data_->bones[static_cast<std::size_t>(i)].parentIndex;
        if (parent >= 0) t = t.concat(skeleton[static_cast<std::size_t>(parent)]);
        skeleton[static_cast<std::size_t>(i)] = t;

        // Back to position, rotation and scale. Exact unless a rotated child sits under a
        // non-uniformly scaled parent (a shear, which a node cannot show).
        const AffineTransform m = t.concat(toNode);
        // The x axis gives the rotation and a scale that is never negative, so a mirrored bone
        // shows up as a negative sy. For a 0, b 1, c -1, d 0 the results are sx 1, rotation -90
        // and sy 1.
        float sx = std::hypot(m.a, m.b);
        float sy, rotation;
        if (sx > 1e-6f) {
            rotation = degrees(std::atan2(-m.b, m.a));
            sy = (m.a * m.d - m.b * m.c) / sx;
        } else {
            // With the x axis collapsed its direction is lost and dividing by sx would blow up, so
            // rotation and sy come from the y axis.
            sx = 0;
            sy = std::hypot(m.c, m.d);
            rotation = degrees(std::atan2(m.c, m.d));
        }
        bone->setPosition(Vec2(m.tx, m.ty));
        bone->setRotation(rotation);
        bone->setScaleX(sx);
        bone->setScaleY(sy);
        // Clamped before the cast, since an opacity of 260 would otherwise wrap round to 4.
        bone->setOpacity(static_cast<uint8_t>(std::lround(std::fmin(255.0f, std::fmax(0.0f, p.opacity)))));
    }
}

}  // namespace engine
