/*
 * Compares the pictures of the whole play area before and after RefreshRole(). A snapshot maps the
 * path of each image to its texture name, and the difference of two snapshots must match what the
 * current heroine calls for. The tests cover a change of heroine and back, no heroine at all, and
 * a heroine with one picture that can't be found.
 */
#include <map>

#include "PlayAreaSupport.h"

using engine::ui::ImageView;

namespace {
// The picture of every image of the play area, by its path.
void Pictures(engine::Node* node, const std::string& path, std::map<std::string, std::string>& out) {
    // Nodes that are not images get no entry but are still searched, as images may hang below
    // them. Siblings of the same name share one path, and the later one wins.
    for (engine::Node* child : node->children()) {
        const std::string p = path.empty() ? child->getName() : path + "/" + child->getName();
        if (auto* image = dynamic_cast<ImageView*>(child)) out[p] = image->textureFile();
        Pictures(child, p, out);
    }
}
}  // namespace

class RefreshRoleTest : public PlayAreaTest {
protected:
    std::map<std::string, std::string> Snapshot() {
        std::map<std::string, std::string> out;
        // The empty path leaves the root's own name out, so the keys have the form that
        // TargetPath() and At() use.
        Pictures(root(), "", out);
        return out;
    }
    // Paths whose picture differs between two snapshots, with the new picture.
    static std::map<std::string, std::string> Changed(const std::map<std::string, std::string>& before,
                                                      const std::map<std::string, std::string>& after) {
        // Goes through the later snapshot, so a new path counts as changed while one that vanished
        // does not show.
        std::map<std::string, std::string> out;
        for (const auto& [path, picture] : after)
            if (!before.count(path) || before.at(path) != picture) out[path] = picture;
        return out;
    }
};

TEST_F(RefreshRoleTest, ChangesTheThreeHeroinesAndTheHeroineTargetsOnly) {
    const auto before = Snapshot();
    KVRuntimeInfo::SharedRuntimeInfo()->set_current_role(kGameRoleTwo);
    area()->RefreshRole();

    // Three bodies, closed eyes, eye bags, seven pimples and seven marks make 19 entries. The maps
    // are compared whole, so a change to some other image fails too.
    std::map<std::string, std::string> expected = {
        {"Panel_spa/Image_role", "game/role/role2_body.png"},
        {"Panel_make_over/Image_role", "game/role/role2_body.png"},
        {"Panel_dress_up/Image_role", "game/role/role2_dress_body.png"},
        {TargetPath(kMonsterClosedEyes), "role2_closed_eyes.png"},
        {TargetPath(kMonsterEyeBags), "game/role/role2_eye_bags.png"},
    };
    for (int t = kMonsterPimple1; t <= kMonsterPimple7; ++t) expected[TargetPath(t)] = "role2_pimple.png";
    for (int t = kMonsterPimpleMark1; t <= kMonsterPimpleMark7; ++t) expected[TargetPath(t)] = "role2_pimple_mark.png";
    EXPECT_EQ(Changed(before, Snapshot()), expected);
    // The name alone doesn't tell where a picture comes from: the body is a file of its own, the
    // pimple a frame of an atlas.
    EXPECT_EQ(static_cast<ImageView*>(At(root(), "Panel_spa/Image_role"))->textureKind(), engine::ui::TextureKind::File);
    EXPECT_EQ(static_cast<ImageView*>(At(root(), TargetPath(kMonsterPimple1)))->textureKind(),
              engine::ui::TextureKind::Frame);
    EXPECT_EQ(h().logs().count("Classes/KVScene/KVPlay/KVGameContent"), 0u);

    // Back to the first heroine: every picture as the file has it.
    KVRuntimeInfo::SharedRuntimeInfo()->set_current_role(kGameRoleOne);
    area()->RefreshRole();
    EXPECT_TRUE(Changed(before, Snapshot()).empty());
}

TEST_F(RefreshRoleTest, WithoutAHeroineNothingChanges) {
    const auto before = Snapshot();
    KVRuntimeInfo::SharedRuntimeInfo()->set_current_role(static_cast<KVRoleInfo*>(nullptr));
    area()->RefreshRole();
    EXPECT_TRUE(h().logs().contains("Classes/KVScene/KVPlay/KVGameContent function:RefreshRole line:"));
    EXPECT_TRUE(Changed(before, Snapshot()).empty());
}

TEST_F(RefreshRoleTest, APictureWithoutItsResourceKeepsItsPictureAndTheOthersChange) {
    const auto before = Snapshot();
    KVRuntimeInfo* runtime = KVRuntimeInfo::SharedRuntimeInfo();
    runtime->set_current_role(kGameRoleThree);
    StaticRole* role = runtime->current_role()->static_role();
    role->set_res({21, 999, 23, 24, 25, 26});  // no dress picture 999
    area()->RefreshRole();
    // set_res changes the role's own data through the pointer, so the real numbers go back right
    // after the refresh.
    role->set_res({21, 22, 23, 24, 25, 26});
    EXPECT_TRUE(h().logs().contains("Classes/KVScene/KVPlay/KVGameContent function:RefreshRole line:"));
    const auto changed = Changed(before, Snapshot());
    EXPECT_EQ(changed.count("Panel_dress_up/Image_role"), 0u);
    EXPECT_EQ(changed.at("Panel_spa/Image_role"), "game/role/role3_body.png");
    EXPECT_EQ(changed.at(TargetPath(kMonsterPimple7)), "role3_pimple.png");
    // The 19 pictures of a full change less the dress-up body, so one failed picture doesn't stop
    // the ones after it.
    EXPECT_EQ(changed.size(), 18u);
}
