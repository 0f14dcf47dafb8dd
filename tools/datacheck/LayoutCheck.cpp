/*
 * Checks the screen layouts and the mini-game layouts against what is demanded of them here: which
 * widgets exist, of which kind, and how they are placed. CheckLayouts runs one LayoutChecker,
 * which parses the numbered layouts into a map and then compares the parsed trees with fixed lists
 * of paths, flags, anchors and positions; the mini-game files follow with lists of their own.
 * Problems leave through the callbacks in LayoutEnv as findings with an L or F id, so a bad file
 * or widget does not stop the rest. Loading has to come first, because the later checks skip a
 * layout that is absent from the map. Target and item lists are matched by index, so their order
 * counts as much as their content.
 */
#include "LayoutCheck.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/ui/LayoutData.h"

namespace datacheck {
namespace {

using engine::ui::LayoutDesc;
using engine::ui::PictureDesc;
using engine::ui::WidgetDesc;
using engine::ui::WidgetKind;

// The arguments reach snprintf as doubles, so fmt may hold only floating conversions such as %g,
// four at most; an int such as a page number is converted at the call. Arguments that fmt does not
// use are ignored, and text beyond 255 characters is cut off.
std::string Fmt(const char* fmt, double a, double b = 0, double c = 0, double d = 0) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
    return buf;
}

// Turns the engine's enum into the one-letter codes of the Need and MiniNeed lists, so a table
// entry can be compared with a parsed widget by a single char.
char KindLetter(WidgetKind k) {
    switch (k) {
        case WidgetKind::Panel: return 'P';
        case WidgetKind::ImageView: return 'I';
        case WidgetKind::Button: return 'B';
        case WidgetKind::Text: return 'T';
        case WidgetKind::TextAtlas: return 'A';
        case WidgetKind::CheckBox: return 'C';
        case WidgetKind::LoadingBar: return 'G';
        case WidgetKind::ScrollView: return 'S';
        case WidgetKind::ListView: return 'L';
    }
    // No table asks for '?', so a kind that is not listed above fails the kind comparison instead
    // of passing by chance.
    return '?';
}

// Gives the word for a finding's text. 'X' stands for two kinds and has no case here, so Minigames
// words that one itself; other letters without a case read "widget".
const char* KindName(char k) {
    switch (k) {
        case 'P': return "Panel";
        case 'I': return "ImageView";
        case 'B': return "Button";
        case 'T': return "Text";
        case 'A': return "TextAtlas";
        case 'C': return "CheckBox";
        case 'S': return "ScrollView";
        case 'L': return "ListView";
    }
    return "widget";
}

// Looks at direct children only and returns the first match, or null. With count given it also
// reports how many children share the name, which Require uses to flag duplicates; the loop
// therefore runs on after the first hit.
const WidgetDesc* Child(const WidgetDesc& parent, const std::string& name, int* count = nullptr) {
    const WidgetDesc* first = nullptr;
    int n = 0;
    for (const WidgetDesc& c : parent.children) {
        if (c.name != name) continue;
        if (!first) first = &c;
        ++n;
    }
    if (count) *count = n;
    return first;
}

// Searches depth first, parent before children, and starts with w itself. With a repeated name the
// first one in that order wins, which is why Minigames insists on unique names per file.
const WidgetDesc* Find(const WidgetDesc& w, const std::string& name) {
    if (w.name == name) return &w;
    for (const WidgetDesc& c : w.children) {
        if (const WidgetDesc* f = Find(c, name)) return f;
    }
    return nullptr;
}

// "A/B/C" from the root, each step a direct child; the chain of widgets on the way.
const WidgetDesc* At(const WidgetDesc& root, const std::string& path, std::vector<const WidgetDesc*>* chain = nullptr) {
    const WidgetDesc* w = &root;
    // The chain starts with the root and gains one entry per step found: for "A/B/C" it ends as
    // root, A, B, C. Callers can then reach the parent as the entry before the last.
    if (chain) chain->assign(1, w);
    std::stringstream ss(path);
    std::string step;
    // A missing step sets w to null and ends the loop, so the result is null and the chain stops
    // at the last widget found. An empty path reads no step and returns the root.
    while (w && std::getline(ss, step, '/')) {
        w = Child(*w, step);
        if (w && chain) chain->push_back(w);
    }
    return w;
}

// ---- the trees the screens look up ---------------------------------------------------------

const char* const kSpaTargets[] = {
    "Image_shuizhu1", "Image_shuizhu2", "Image_shuizhu3", "Image_shuizhu4", "Image_zangtoufa", "Image_shitoufa",
    "Image_gantoufa"};
// These six take indexes 45 to 50 in TargetNames. An entry added or moved in one of these arrays
// shifts the targets after it.
const char* const kSpaTargetsMid[] = {"Image_juyou", "Image_toujin", "Image_zangdongxi", "Image_ximiannai",
                                      "Image_mianmo1", "Image_mianmo2"};
// Indexes 65 to 68, between the "Image_dou_shang_" and the brow names.
const char* const kSpaTargetsFace[] = {"Image_biyan", "Image_tiepian_left", "Image_tiepian_right", "Image_yandai"};
// Indexes 77 to 87: these eleven are exactly the range that HeroineOf sends to Panel_make_over.
const char* const kMakeoverTargets[] = {"Image_toufa", "Image_yangjing", "Image_yanxian", "Image_yanying",
                                        "Image_jiemao", "Image_saihong", "Image_kouhong", "Image_erhuan",
                                        "Image_xianglian", "Image_yifu", "Image_toushi"};
// Indexes 88 to 100. The last five, from Image_yanxian to Image_kouhong, are the 96 to 100 that
// PlayArea treats as painted overlays. Some names also stand in kMakeoverTargets; the heroine in
// the path tells them apart.
const char* const kDressupTargets[] = {"Image_yifu", "Image_xie", "Image_toushi", "Image_xianglian", "Image_erhuan",
                                       "Image_mojing", "Image_toufa", "Image_yangjing", "Image_yanxian",
                                       "Image_yanying", "Image_jiemao", "Image_saihong", "Image_kouhong"};

// Builds the name list whose position is the target's type number, the key used in boardMode,
// passAreas and copyOf. The parts add up as 7 + 38 + 6 + 7 + 7 + 4 + 4 + 4 = 77 for the spa, then
// 11 and 13, giving 101. The loops over targets count to 101 by hand, so the sum must stay the
// same or they must change too.
std::vector<std::string> TargetNames() {
    std::vector<std::string> n(std::begin(kSpaTargets), std::end(kSpaTargets));
    for (int k = 1; k <= 38; ++k) n.push_back("Image_xiangbo" + std::to_string(k));
    n.insert(n.end(), std::begin(kSpaTargetsMid), std::end(kSpaTargetsMid));
    for (int k = 1; k <= 7; ++k) n.push_back("Image_dou_" + std::to_string(k));
    for (int k = 1; k <= 7; ++k) n.push_back("Image_dou_shang_" + std::to_string(k));
    n.insert(n.end(), std::begin(kSpaTargetsFace), std::end(kSpaTargetsFace));
    for (int k = 1; k <= 4; ++k) n.push_back("Image_left_brow" + std::to_string(k));
    for (int k = 1; k <= 4; ++k) n.push_back("Image_right_brow" + std::to_string(k));
    n.insert(n.end(), std::begin(kMakeoverTargets), std::end(kMakeoverTargets));
    n.insert(n.end(), std::begin(kDressupTargets), std::end(kDressupTargets));
    return n;
}

// The limits follow from the order in TargetNames: 0 to 76 spa, 77 to 87 make-over, 88 and up
// dress-up. Type 86, for example, gives "Panel_make_over/Image_role", and its name there is
// Image_yifu; type 88 has the same name under Panel_dress_up.
std::string HeroineOf(int type) {
    return std::string(type < 77 ? "Panel_spa" : type < 88 ? "Panel_make_over" : "Panel_dress_up") + "/Image_role";
}


// One widget that has to exist: the layout's number as in LayoutFacts::files, its path from the
// root by direct children, and the KindLetter it must have.
struct Need {
    int layout;
    std::string path;
    char kind;
};

// Lists parents as well as their children, since Require tests the kind of a path's last step
// only. The price is repetition: if Panel_loading is missing in layout 2, its own entry and the
// five below it each give a finding.
std::vector<Need> Trees() {
    std::vector<Need> n = {
        {2, "Panel_loading", 'P'}, {2, "Panel_loading/Image_loading_bg", 'I'}, {2, "Panel_loading/Panel_ad", 'P'},
        {3, "Button_share", 'B'}, {3, "Button_music_on", 'B'}, {3, "Button_music_off", 'B'}, {3, "Button_rate", 'B'},
        {3, "Button_start", 'B'}, {3, "Button_parent", 'B'}, {3, "Image_gift", 'I'}, {3, "Button_minigame", 'B'},
        {4, "Button_home", 'B'}, {4, "Panel_room", 'P'}, {4, "Panel_room/Image_spa", 'I'},
        {4, "Panel_room/Image_makeover", 'I'}, {4, "Panel_room/Image_dressup", 'I'}, {4, "Panel_role", 'P'},
        {5, "Image_bg", 'I'}, {6, "Panel_dress_up/Image_shadow", 'I'},
        {7, "Panel_touch", 'P'}, {7, "Panel_menu", 'P'}, {7, "Panel_menu/Panel_menu", 'P'},
        {7, "Panel_menu/Panel_menu/Image_bg", 'I'}, {7, "Panel_menu/Panel_menu/CheckBox", 'C'},
        {7, "Panel_menu/Panel_menu/Panel_dot", 'P'}, {7, "Panel_menu/Panel_menu/Panel_spa_items", 'P'},
        {7, "Panel_menu/Panel_menu/Panel_makeover_items", 'P'}, {7, "Panel_menu/Panel_dressup", 'P'},
        {7, "Panel_menu/Panel_dressup/Image_bg", 'I'}, {7, "Panel_submenu", 'P'}, {7, "Panel_submenu/ScrollView", 'S'},
        {7, "Panel_submenu/Image_template", 'I'}, {7, "Panel_submenu/Image_template/Image_lock", 'I'},
        {8, "Image_bg", 'I'}, {8, "Panel_photo", 'P'}, {8, "Panel_photo/Button_close", 'B'},
        {8, "Panel_photo/Button_email", 'B'}, {8, "Panel_photo/Button_photo", 'B'}, {8, "Panel_photo/Panel_draw", 'P'},
        {9, "ImageView_bg", 'I'}, {9, "ImageView_bg/Image_title", 'I'}, {9, "ImageView_bg/Image_title/Image_words", 'I'},
        {9, "ImageView_bg/Button_reset", 'B'}, {9, "Image_shadow", 'I'}, {9, "Panel_ad", 'P'},
        {10, "ImageView_bg", 'I'}, {10, "ImageView_bg/Label_text", 'T'}, {10, "ImageView_bg/Image_rate_star", 'I'},
        {10, "ImageView_bg/Image_free_close", 'I'}, {10, "Panel_ad", 'P'},
        {11, "Panel_menu_btns", 'P'}, {11, "Image_gift", 'I'}, {11, "Button_done", 'B'}, {11, "Image_arrow_left", 'I'},
        {11, "Image_arrow_right", 'I'}, {11, "Button_camera", 'B'}, {11, "Panel_gift", 'P'},
        {11, "Panel_gift/ImageView_bg", 'I'}, {11, "Panel_gift/ImageView_bg/Image_title", 'I'},
        {11, "Panel_gift/ImageView_bg/Image_skin_bg", 'I'}, {11, "Panel_gift/ImageView_bg/Image_unlock_skin", 'I'},
    };
    // Numbered widgets are spelled out here: k = 2 asks for Image_dot2 in layout 2, Image_role_2
    // in layout 4 and Image_gift2 in layout 11.
    for (int k = 1; k <= 3; ++k) {
        std::string d = std::to_string(k);
        n.push_back({2, "Panel_loading/Image_loading_bg/Image_dot" + d, 'I'});
        n.push_back({4, "Panel_role/Image_role_" + d, 'I'});
        n.push_back({11, "Panel_gift/ImageView_bg/Image_gift" + d, 'I'});
    }
    for (const char* b : {"Button_spa", "Button_makeover", "Button_dressup", "Button_photograph", "Button_select"})
        n.push_back({9, std::string("ImageView_bg/") + b, 'B'});
    for (const char* b : {"Button_ok", "Button_yes", "Button_no", "Button_free", "Button_win", "Button_rate"})
        n.push_back({10, std::string("ImageView_bg/") + b, 'B'});
    for (const char* b : {"Button_menu", "Button_close", "Button_map", "Button_sound_on", "Button_sound_off",
                          "Button_camera", "Button_more", "Button_reset", "Button_scene"})
        n.push_back({11, std::string("Panel_menu_btns/") + b, 'B'});
    for (const char* w : {"Image_words_choose", "Image_words_get", "Image_words_empty"})
        n.push_back({11, std::string("Panel_gift/ImageView_bg/Image_title/") + w, 'I'});
    for (const char* p : {"Panel_spa", "Panel_make_over", "Panel_dress_up"}) {
        n.push_back({6, p, 'P'});
        n.push_back({6, std::string(p) + "/Image_role", 'I'});
    }
    std::vector<std::string> targets = TargetNames();
    // Adds the 101 target images of layout 6, each under the heroine of its type. PlayArea builds
    // the same paths and skips a missing image silently because this entry already reports it.
    for (int t = 0; t < 101; ++t) n.push_back({6, HeroineOf(t) + "/" + targets[t], 'I'});
    // The item pictures come from ItemPlaces, the list Items also walks, so existence and
    // placement are checked for the same set.
    for (const ItemPlace& it : ItemPlaces()) n.push_back({7, it.path + "/" + it.name, 'I'});
    return n;
}

// Mini-game layouts: name (anywhere in the file), kind ('X' image or panel), anchor (-1 none).
struct MiniNeed {
    const char* file;
    const char* name;
    char kind;
    float ax, ay;
};

// The literals for a file are shared through one pointer each, but Minigames compares them as
// strings, as map and set keys. Several entries per file are normal; the file is loaded at its
// first entry.
std::vector<MiniNeed> MiniTrees() {
    const char* L = "Minigames/Mini_UI_Loading.json";
    const char* Li = "Minigames/Mini_UI_List.json";
    const char* S = "Minigames/Mini_UI_Select.json";
    const char* Pa = "Minigames/Mini_Game_Pause.json";
    const char* G = "Minigames/Mini_Game_GameOver.json";
    const char* C = "Minigames/Mini_Game_FindCat.json";
    const char* M = "Minigames/Mini_Game_HitMouse.json";
    const char* F = "Minigames/Mini_Game_Fishing.json";
    std::vector<MiniNeed> n = {
        {L, "Image_Bg", 'I', -1, -1}, {L, "Image_Loading", 'I', -1, -1}, {L, "Image_Loading_Dot1", 'I', -1, -1},
        {L, "Image_Loading_Dot2", 'I', -1, -1}, {L, "Image_Loading_Dot3", 'I', -1, -1},
        {Li, "Image_Bg", 'I', -1, -1}, {Li, "Image_CoinBg", 'I', -1, -1}, {Li, "Panel_Top", 'P', 0, 0},
        {Li, "Button_Close", 'B', 0.5f, 0.5f}, {Li, "Image_Bar", 'I', 0, 0}, {Li, "ListView_Items", 'L', 0, 0},
        {Li, "Panel_Row", 'P', -1, -1}, {Li, "Item_1", 'I', 0.5f, 0.5f}, {Li, "Item_2", 'I', 0.5f, 0.5f},
        {Li, "Item_3", 'I', 0.5f, 0.5f},
        {S, "Image_Bg", 'I', -1, -1}, {S, "Panel_Top", 'P', 0, 0}, {S, "Button_Start", 'B', -1, -1},
        {S, "Image_Bar", 'I', 0, 0}, {S, "Image_Preview", 'I', 0.5f, 0.5f}, {S, "Image_Game", 'I', -1, -1},
        {S, "Image_Name_Title", 'I', -1, -1},
        {Pa, "Img_Center", 'X', 0.5f, 0.5f}, {Pa, "Panel_Board", 'P', 0.5f, 0.5f}, {Pa, "Panel_Board_Top", 'P', 0, 0},
        {Pa, "Panel_Board_Bottom", 'P', 0, 0}, {Pa, "Img_Title", 'I', -1, -1}, {Pa, "Button_Restart", 'B', -1, -1},
        {Pa, "Button_Quit", 'B', -1, -1}, {Pa, "Button_Close", 'B', -1, -1},
        {G, "Img_Center", 'X', 0.5f, 0.5f}, {G, "Panel_Board", 'P', 0.5f, 0.5f}, {G, "Panel_Board_Top", 'P', 0, 0},
        {G, "Panel_Board_Bottom", 'P', 0, 0}, {G, "Img_Success_Title", 'I', -1, -1}, {G, "Img_Fail_Title", 'I', -1, -1},
        {G, "Img_Board_Bg", 'I', -1, -1}, {G, "Img_Bonus", 'I', -1, -1}, {G, "Label_Ticket_1", 'A', -1, -1},
        {G, "Label_Ticket_2", 'A', -1, -1}, {G, "Img_Target", 'I', -1, -1}, {G, "Label_Ticket_3", 'A', -1, -1},
        {G, "Button_Retry", 'B', -1, -1}, {G, "Button_Quit", 'B', -1, -1},
        {C, "Panel_Game", 'P', 0, 0}, {C, "Label_Round", 'A', -1, -1}, {C, "Image_Bg", 'I', 0.5f, 0.5f},
        {M, "Panel_Game", 'P', 0, 0}, {M, "Label_Time", 'A', -1, -1}, {M, "Image_Bg", 'I', 0, 0},
        {M, "Image_House", 'I', 0.5f, 1}, {M, "Image_Line", 'I', 0.5f, 0.5f}, {M, "Image_Board", 'I', 0.5f, 0.5f},
        {F, "Label_Time", 'A', -1, -1}, {F, "Image_Sea", 'I', 0, 0}, {F, "Image_Sky", 'I', 0, 1},
    };
    // The three game screens share a top bar, so its five widgets are demanded of each with the
    // same kinds and anchors.
    for (const char* g : {C, M, F}) {
        n.push_back({g, "Panel_Top", 'P', 0, 0});
        n.push_back({g, "Img_Bar_Bg", 'I', 0, 0});
        n.push_back({g, "Button_Pause", 'B', 0.5f, 0.5f});
        n.push_back({g, "Label_Coin", 'A', -1, -1});
        n.push_back({g, "Label_Target", 'A', -1, -1});
    }
    return n;
}

// ---- the check ---------------------------------------------------------------------------

class LayoutChecker {
public:
    // Keeps references only: the facts and the callbacks must outlive the checker, as they do in
    // CheckLayouts.
    LayoutChecker(const LayoutFacts& f, const LayoutEnv& e) : facts_(f), env_(e) {}
    void Run();

private:
    // Shorthand for findings of severity Error; the few warnings call env_.add directly.
    void Err(const char* id, const std::string& file, const std::string& where, const std::string& key,
             const std::string& what) {
        env_.add(Severity::Error, id, file, where, key, what);
    }
    bool Load(const std::string& file, const std::string& from, const std::string& where, const std::string& key,
              const std::string& kind, LayoutDesc& out);
    void Pictures(const std::string& file, const WidgetDesc& w, bool filesOnly);
    bool PictureSize(const PictureDesc& p, float& w, float& h) const;
    engine::Size SizeOf(const WidgetDesc& w) const;
    void Require(const std::string& file, const WidgetDesc& root, const std::string& path, char kind);
    void Flags(const std::map<int, LayoutDesc>& docs);
    void Items(const std::string& file, const WidgetDesc& root);
    void PlayArea(const std::string& file, const WidgetDesc& root);
    void Tags(const std::string& file, const WidgetDesc& w);
    void Minigames();

    const LayoutFacts& facts_;
    const LayoutEnv& env_;
    // Mini-game files that were parsed successfully. It is needed beside the map of documents
    // because that map also holds an entry for a file that failed.
    std::set<std::string> loaded_;
};

// Reads and parses one layout into out and returns whether it can be used. from, where and key say
// who named the file, so a missing one is reported at the table row and not at the layout.
bool LayoutChecker::Load(const std::string& file, const std::string& from, const std::string& where,
                         const std::string& key, const std::string& kind, LayoutDesc& out) {
    if (!env_.requireFile(file, kind, from, where, key)) return false;
    std::string full = env_.resolve(file);
    // Binary mode hands the parser the bytes just as they are on disk, without line-end
    // translation.
    std::ifstream in(full, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    std::vector<std::string> lines;
    // The engine's reader tells its complaints through the log, so the sink is swapped for the
    // length of the parse to collect them. The lambda refers to the local lines, so the old sink
    // has to be back before this function returns.
    engine::LogSink previous = engine::setLogSink([&](engine::LogLevel, const std::string& l) { lines.push_back(l); });
    bool ok = engine::ui::parseLayout(text.data(), text.size(), file, out);
    engine::setLogSink(previous);
    // Reported only after the sink is restored, so anything logged while adding findings cannot
    // grow the list being walked. These stay warnings even when the parse succeeded; a failed
    // parse adds an error of its own.
    for (const std::string& l : lines) env_.add(Severity::Warning, "F2", file, "", "", "the engine's reader says: " + l);
    if (!ok) Err("F2", file, "", "", "is not a layout file");
    return ok;
}

// Finds a picture's size without decoding it. Kind 1 is an atlas frame and is asked from the
// environment; otherwise the file's PNG header is read. False means the size is unknown, and
// SizeOf then falls back to the widget's own.
bool LayoutChecker::PictureSize(const PictureDesc& p, float& w, float& h) const {
    if (!p.set()) return false;
    if (p.kind == 1) return env_.frameSize(p.file, w, h);
    std::string full = env_.resolve(p.file);
    std::ifstream in(full, std::ios::binary);
    unsigned char head[24] = {};
    // A PNG starts with an 8-byte signature, a 4-byte length and the chunk name IHDR at offset 12,
    // then width at 16 and height at 20, so 24 bytes are enough. A shorter file or another format
    // fails here.
    if (!in.read(reinterpret_cast<char*>(head), sizeof head) || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
    // PNG stores these numbers with the high byte first: the bytes 0, 0, 2, 128 give 2 * 256 + 128
    // = 640.
    auto be = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
    w = float(be(16));
    h = float(be(20));
    return true;
}

// The size a widget shows: its picture's, unless it keeps its own (custom size, nine-slice).
engine::Size LayoutChecker::SizeOf(const WidgetDesc& w) const {
    // An image view is measured by its picture and a button by its normal state; other kinds have
    // no picture to follow and keep w.size.
    const PictureDesc* pic = w.kind == WidgetKind::ImageView ? &w.picture : w.kind == WidgetKind::Button ? &w.normal : nullptr;
    float pw = 0, ph = 0;
    if (pic && !w.customSize && !w.hasInsets && PictureSize(*pic, pw, ph)) return engine::Size(pw, ph);
    return w.size;
}

// Checks the pictures of a widget and then of its whole subtree. With filesOnly set, an atlas
// frame is an error in itself and is not looked up; plain files are checked either way.
void LayoutChecker::Pictures(const std::string& file, const WidgetDesc& w, bool filesOnly) {
    auto one = [&](const PictureDesc& p, const char* key) {
        // Unset pictures are skipped, so the same list of slots can be tried on a widget of
        // whatever kind.
        if (!p.set()) return;
        if (p.kind == 1) {
            if (filesOnly) {
                Err("F5", file, w.path, key, "shows the frame \"" + p.file + "\": this layout is built before the atlases");
            } else {
                env_.requireFrame(p.file, file, w.path, key);
            }
        } else {
            // rfind with position 0 tests whether the path starts with "Minigames/". The kind
            // matters because missing files are sorted by it, and a kind can be listed as pending.
            env_.requireFile(p.file, file.rfind("Minigames/", 0) == 0 ? "minigame" : "picture", file, w.path, key);
        }
    };
    one(w.picture, "picture");
    one(w.normal, "normal");
    one(w.pressed, "pressed");
    one(w.disabled, "disabled");
    one(w.checkBackground, "background");
    one(w.cross, "cross");
    one(w.backgroundDisabled, "backgroundDisabled");
    one(w.crossDisabled, "crossDisabled");
    // The background image counts only when the background's type says an image is used; a colour
    // background may leave that field without meaning.
    if (w.background.type == engine::ui::BackgroundDesc::Type::Image) one(w.background.image, "background");
    if (w.kind == WidgetKind::TextAtlas && !w.charMap.empty())
        env_.requireFile(w.charMap, file.rfind("Minigames/", 0) == 0 ? "minigame" : "picture", file, w.path, "charMap");
    for (const WidgetDesc& c : w.children) Pictures(file, c, filesOnly);
}

// Walks the path like At, but says where it breaks. For "ImageView_bg/Image_title/Image_words"
// without an Image_title, the finding stands at "root/ImageView_bg" with the key Image_title, and
// the walk ends there.
void LayoutChecker::Require(const std::string& file, const WidgetDesc& root, const std::string& path, char kind) {
    const WidgetDesc* w = &root;
    std::stringstream ss(path);
    std::string step, sofar = "root";
    while (std::getline(ss, step, '/')) {
        int count = 0;
        const WidgetDesc* c = Child(*w, step, &count);
        if (!c) {
            Err("L2", file, sofar, step, std::string("no direct child \"") + step + "\" (" + KindName(kind) + ")");
            return;
        }
        // A duplicate is reported but the walk goes on with the first one, so errors further down
        // still show.
        if (count > 1) Err("L2", file, sofar, step, "the name stands more than once under this parent");
        sofar += "/" + step;
        w = c;
    }
    if (KindLetter(w->kind) != kind) Err("L2", file, sofar, "kind", std::string("must be a ") + KindName(kind));
}

// Tests the root too and goes through the whole tree. A designer's widget with one of these tags
// could be found in place of the child the code looks for.
void LayoutChecker::Tags(const std::string& file, const WidgetDesc& w) {
    for (int tag : {20000, 70002, 100045, 102984}) {
        if (w.tag == tag) Err("L7", file, w.path, "tag", std::to_string(tag) + " is a tag the code looks for as a child");
    }
    for (const WidgetDesc& c : w.children) Tags(file, c);
}

// Holds the rules for single widgets in the numbered layouts: touch flags, anchors, two placements
// and the size of modal panels. Layouts that did not load are skipped, and so are widgets that are
// missing, since Trees lists each of these paths and Require has reported them.
void LayoutChecker::Flags(const std::map<int, LayoutDesc>& docs) {
    struct Touch {
        int layout;
        const char* path;
        bool on;
    };
    // The flag is the state demanded, so false entries are as strict as true ones: Panel_touch and
    // the root of layout 11 must not take touches. An empty path means the root.
    const Touch touches[] = {
        {2, "Panel_loading", true}, {3, "Image_gift", true}, {4, "Panel_room/Image_spa", true},
        {4, "Panel_room/Image_makeover", true}, {4, "Panel_room/Image_dressup", true},
        {4, "Panel_role/Image_role_1", true}, {4, "Panel_role/Image_role_2", true}, {4, "Panel_role/Image_role_3", true},
        {7, "", true}, {7, "Panel_touch", false}, {7, "Panel_submenu/Image_template", true},
        {7, "Panel_menu/Panel_menu/CheckBox", false}, {10, "ImageView_bg/Image_free_close", true}, {11, "", false},
        {11, "Image_gift", true}, {11, "Image_arrow_left", true}, {11, "Image_arrow_right", true},
        {11, "Panel_gift/ImageView_bg/Image_gift1", true}, {11, "Panel_gift/ImageView_bg/Image_gift2", true},
        {11, "Panel_gift/ImageView_bg/Image_gift3", true}, {11, "Panel_gift/ImageView_bg/Image_unlock_skin", true}};
    for (const Touch& t : touches) {
        auto d = docs.find(t.layout);
        if (d == docs.end()) continue;
        const WidgetDesc* w = *t.path ? At(d->second.root, t.path) : &d->second.root;
        // files.at cannot throw here: the keys of docs were taken from facts_.files in Run.
        if (w && w->touchEnabled != t.on)
            Err("L3", facts_.files.at(t.layout).first, w->path, "touchEnabled", t.on ? "must be true" : "must be false");
    }
    struct Anchor {
        int layout;
        const char* path;
    };
    const Anchor centred[] = {{2, "Panel_loading/Panel_ad"}, {9, "ImageView_bg"}, {9, "Panel_ad"}, {9, "Image_shadow"},
                              {10, "ImageView_bg"}, {10, "Panel_ad"}, {11, "Panel_menu_btns/Button_scene"}};
    for (const Anchor& a : centred) {
        auto d = docs.find(a.layout);
        if (d == docs.end()) continue;
        const WidgetDesc* w = At(d->second.root, a.path);
        if (w && (w->anchor.x != 0.5f || w->anchor.y != 0.5f))
            Err("L4", facts_.files.at(a.layout).first, w->path, "anchor", "must be (0.5, 0.5)");
    }
    // Layout 7: the cells take the template's x in the scroll view's space.
    if (docs.count(7)) {
        const WidgetDesc* view = At(docs.at(7).root, "Panel_submenu/ScrollView");
        const WidgetDesc* cell = At(docs.at(7).root, "Panel_submenu/Image_template");
        // Cell and scroll view are both children of Panel_submenu, so their positions share one
        // space and compare directly. Both edges are allowed: a view at x 100 with width 400
        // accepts 100 to 500.
        if (view && cell && (cell->position.x < view->position.x || cell->position.x > view->position.x + view->size.width))
            Err("L8", facts_.files.at(7).first, cell->path, "position", "its x must lie over the scroll view");
    }
    // Layout 8: the close button is placed from the frame's anchor point.
    if (docs.count(8)) {
        const WidgetDesc* frame = At(docs.at(8).root, "Image_bg");
        const WidgetDesc* photo = At(docs.at(8).root, "Panel_photo");
        if (frame && photo) {
            engine::Size ps = photo->size;
            // Position minus anchor times size gives the lower left corner. A 400 x 600 panel at
            // (320, 480) with anchor (0.5, 0.5) starts at (120, 180), so Image_bg's position must
            // be exactly that; there is no tolerance.
            float ox = photo->position.x - photo->anchor.x * ps.width, oy = photo->position.y - photo->anchor.y * ps.height;
            if (ox != frame->position.x || oy != frame->position.y)
                Err("L8", facts_.files.at(8).first, photo->path, "position", "its origin must be at Image_bg's anchor point");
        }
    }
    // Modal panels cover every design size up to 1024 x 1536.
    const Anchor modal[] = {{2, "Panel_loading"}, {9, ""}, {10, ""}, {11, "Panel_gift"}};
    for (const Anchor& m : modal) {
        auto d = docs.find(m.layout);
        if (d == docs.end()) continue;
        const WidgetDesc* w = *m.path ? At(d->second.root, m.path) : &d->second.root;
        if (w && (w->size.width < 1024 || w->size.height < 1536))
            env_.add(Severity::Warning, "L9", facts_.files.at(m.layout).first, w->path, "size",
                     "a modal panel should cover 1024 x 1536");
    }
}

// Checks the item pictures of layout 7: each needs its Image_pass child, must lie on its page, and
// must have plain ancestors.
void LayoutChecker::Items(const std::string& file, const WidgetDesc& root) {
    for (const ItemPlace& it : ItemPlaces()) {
        std::vector<const WidgetDesc*> chain;
        const WidgetDesc* pic = At(root, it.path + "/" + it.name, &chain);
        if (!pic) continue;  // L2 names it
        const WidgetDesc* pass = Child(*pic, "Image_pass");
        if (!pass || pass->kind != WidgetKind::ImageView)
            Err("L5", file, pic->path, "children", "an item picture needs its image \"Image_pass\"");
        // Pages are 768 wide and a picture's x must fall between 40 and 600 within its own: page 2
        // allows 2 * 768 + 40 = 1576 to 2136. Page -1 marks items that are not on a paged panel,
        // and these skip the test.
        if (it.page >= 0 && (pic->position.x < 768 * it.page + 40 || pic->position.x > 768 * it.page + 600))
            Err("L5", file, pic->path, "position",
                Fmt("x %g is off page %g (%g ... %g)", pic->position.x, it.page, 768 * it.page + 40, 768 * it.page + 600));
        // Stopping one short leaves out the picture itself, which may be scaled or turned; the
        // root and the panels between may not.
        for (std::size_t k = 0; k + 1 < chain.size(); ++k) {
            const WidgetDesc* a = chain[k];
            if (a->scale.x != 1 || a->scale.y != 1 || a->rotation != 0)
                Err("L5", file, a->path, "scale", "the ancestors of the item pictures must be unscaled and unrotated");
        }
    }
}

// Checks the 101 targets of layout 6: that each lies inside its heroine and the editor frame, and
// meets the added demands on painted, pass-area and copied targets. Sizes come from SizeOf, so the
// tests use what is shown and not just the size written in the layout.
void LayoutChecker::PlayArea(const std::string& file, const WidgetDesc& root) {
    std::vector<std::string> names = TargetNames();
    for (const char* p : {"Panel_spa", "Panel_make_over", "Panel_dress_up"}) {
        for (const WidgetDesc* w : {At(root, p), At(root, std::string(p) + "/Image_role")}) {
            if (w && (w->scale.x != 1 || w->scale.y != 1 || w->rotation != 0))
                Err("L6", file, w->path, "scale", "the panels and heroines must be unscaled and unrotated");
        }
    }
    for (int t = 0; t < 101; ++t) {
        std::vector<const WidgetDesc*> chain;
        const WidgetDesc* img = At(root, HeroineOf(t) + "/" + names[t], &chain);
        if (!img || chain.size() < 4) continue;
        // The chain reads root, panel, heroine, image, so the entry before the last is the
        // heroine.
        const WidgetDesc* heroine = chain[chain.size() - 2];
        engine::Size hs = SizeOf(*heroine), is = SizeOf(*img);
        // The image's lower left corner in the heroine's space: a 100 x 80 image at (200, 300)
        // with anchor (0.5, 0.5) gives (150, 260). Touching the heroine's edge is allowed.
        float x0 = img->position.x - img->anchor.x * is.width, y0 = img->position.y - img->anchor.y * is.height;
        if (x0 < 0 || y0 < 0 || x0 + is.width > hs.width || y0 + is.height > hs.height)
            Err("L6", file, img->path, "position", "the target image must lie inside its heroine");
        // Editor frame: the chain is unscaled (checked above), so offsets add up.
        float wx = x0, wy = y0;
        // Adds the lower left corner of each ancestor, root included, to reach frame coordinates.
        // With x0 = 150 and ancestors whose corners sum to 60, wx is 210 and a 100 wide image ends
        // at 310, within 640. A scaled ancestor would make this sum wrong, hence the L6 test on
        // panels and heroines.
        for (std::size_t k = 0; k + 1 < chain.size(); ++k) {
            const WidgetDesc* a = chain[k];
            engine::Size as = SizeOf(*a);
            wx += a->position.x - a->anchor.x * as.width;
            wy += a->position.y - a->anchor.y * as.height;
        }
        if (wx < 0 || wy < 0 || wx + is.width > 640 || wy + is.height > 960)
            Err("L6", file, img->path, "position", "the target image must lie inside the 640 x 960 editor frame");
        auto mode = facts_.boardMode.find(t);
        // A target is painted if boardMode lists it, whatever the mode, or if it is one of the
        // last five dress-up targets, which count without an entry.
        bool painted = mode != facts_.boardMode.end() || (t >= 96 && t <= 100);
        if (painted) {
            if (img->picture.kind != 0)
                Err("L6", file, img->path, "picture", "a painted target shows a picture file: its board is made from it");
            if (img->scale.x != 1 || img->scale.y != 1 || img->rotation != 0)
                Err("L6", file, img->path, "scale", "a painted target's image must be unscaled and unrotated");
            // Only mode 5 and the types from 96 up are overlays, so other painted targets may
            // choose their anchor freely.
            bool centred = (mode != facts_.boardMode.end() && mode->second == 5) || t >= 96;
            if (centred && (img->anchor.x != 0.5f || img->anchor.y != 0.5f))
                Err("L6", file, img->path, "anchor", "an overlay board needs anchor (0.5, 0.5)");
        }
        auto areas = facts_.passAreas.find(t);
        if (areas != facts_.passAreas.end()) {
            for (const auto& c : areas->second) {
                // Points are measured from the image's lower left corner and need 50 on each side.
                // A 200 x 120 image leaves x 50 to 150 and y 50 to 70; one narrower or lower than
                // 100 has no valid point at all.
                if (c.first < 50 || c.second < 50 || c.first > is.width - 50 || c.second > is.height - 50)
                    Err("L6", file, img->path, "EventsParm",
                        Fmt("pass area (%g, %g) lies less than 50 inside the %g x %g image", c.first, c.second,
                            is.width, is.height));
            }
        }
        auto copy = facts_.copyOf.find(t);
        // The source is used as an index into names, so a number outside 0 to 100 is passed over
        // here before it can read past the list.
        if (copy != facts_.copyOf.end() && copy->second >= 0 && copy->second < 101) {
            const WidgetDesc* src = At(root, HeroineOf(copy->second) + "/" + names[copy->second]);
            // Positions are compared inside each one's own heroine, and exactly, so copy and
            // source must hold the same numbers even if they belong to different panels.
            if (src && (SizeOf(*src).width != is.width || SizeOf(*src).height != is.height ||
                        src->anchor.x != img->anchor.x || src->anchor.y != img->anchor.y ||
                        src->position.x != img->position.x || src->position.y != img->position.y))
                Err("L6", file, img->path, "position", "a copy needs its source's size, anchor and position (" + src->path + ")");
        }
    }
}

// Works in two passes: the first loads each file once and checks it as a whole, the second looks
// up the single widgets. These files are named by fixed paths and not by a table, which is what
// the "fixed paths" argument tells the reader of a finding.
void LayoutChecker::Minigames() {
    std::map<std::string, LayoutDesc> docs;
    for (const MiniNeed& n : MiniTrees()) {
        // The order matters: count is asked before docs[n.file] creates the entry. The entry stays
        // even when Load fails, so later lines of the same file neither load it nor report it
        // again.
        if (docs.count(n.file) || !Load(n.file, "fixed paths", "", "", "minigame", docs[n.file])) continue;
        const WidgetDesc& root = docs[n.file].root;
        if (root.kind != WidgetKind::Panel) Err("L1", n.file, "root", "kind", "the root must be a panel");
        if (root.position.x != 0 || root.position.y != 0 || root.anchor.x != 0 || root.anchor.y != 0 ||
            root.scale.x != 1 || root.scale.y != 1)
            Err("L4", n.file, "root", "position", "the root must be at (0, 0), anchor (0, 0), unscaled");
        Pictures(n.file, root, true);
        Tags(n.file, root);
        std::map<std::string, int> seen;
        // A std::function is used because the lambda has to call itself by name. Unnamed widgets
        // are not counted, and comparing with exactly 2 gives one finding per name however often
        // it is repeated.
        std::function<void(const WidgetDesc&)> count = [&](const WidgetDesc& w) {
            if (!w.name.empty() && ++seen[w.name] == 2) Err("L2", n.file, w.path, "name", "names must be unique in the file");
            for (const WidgetDesc& c : w.children) count(c);
        };
        count(root);
        loaded_.insert(n.file);
    }
    for (const MiniNeed& n : MiniTrees()) {
        if (!loaded_.count(n.file)) continue;
        const WidgetDesc* w = Find(docs[n.file].root, n.name);
        char k = w ? KindLetter(w->kind) : '?';
        // A missing widget has k = '?', and the test on w comes first. Kind 'X' accepts an image
        // or a panel; other letters must match exactly.
        if (!w || (n.kind == 'X' ? (k != 'I' && k != 'P') : k != n.kind)) {
            Err("L2", n.file, "", n.name,
                std::string("no widget of this name (") + (n.kind == 'X' ? "ImageView or Panel" : KindName(n.kind)) + ")");
            continue;
        }
        // A negative ax means no anchor is demanded, and ay is then not read. Zero is a real
        // demand, so the test has to be >= 0.
        if (n.ax >= 0 && (w->anchor.x != n.ax || w->anchor.y != n.ay))
            Err("L4", n.file, w->path, "anchor", Fmt("must be (%g, %g)", n.ax, n.ay));
    }
}

// Loads all numbered layouts first and runs the checks by path afterwards, so each of these needs
// only the map. A layout that fails to load is left out and yields no follow-up errors about
// missing widgets.
void LayoutChecker::Run() {
    std::map<int, LayoutDesc> docs;
    for (const auto& f : facts_.files) {
        LayoutDesc d;
        if (!Load(f.second.first, facts_.tableName, f.second.second, "File", "layout", d)) continue;
        const std::string& file = f.second.first;
        if (d.root.kind != WidgetKind::Panel) Err("L1", file, "root", "kind", "the root of a layout file must be a panel");
        // Layouts 1 and 2 may show only picture files, because they are built before the atlases;
        // the others may use frames.
        Pictures(file, d.root, f.first == 1 || f.first == 2);
        Tags(file, d.root);
        docs[f.first] = d;
    }
    for (const Need& n : Trees()) {
        auto d = docs.find(n.layout);
        if (d != docs.end()) Require(facts_.files.at(n.layout).first, d->second.root, n.path, n.kind);
    }
    Flags(docs);
    if (docs.count(7)) Items(facts_.files.at(7).first, docs.at(7).root);
    if (docs.count(6)) PlayArea(facts_.files.at(6).first, docs.at(6).root);
    Minigames();
}

}  // namespace

// Lists the 63 item pictures of layout 7 with their parent path and page: 21 spa, 32 make-over, 4
// clear and 6 dress-up. Names and pages sit in parallel arrays, so a new item needs an entry at
// the same index in both, and the loop's limit raised.
std::vector<ItemPlace> ItemPlaces() {
    const char* spa[] = {"Image_xiangbo", "Image_huasa", "Image_jutou", "Image_huasa2", "Image_fengtong",
                         "Image_toujin", "Image_ximiannai", "Image_huasa3", "Image_mianmo", "Image_huasa4",
                         "Image_zhenglianji", "Image_qudou", "Image_mianqian", "Image_mianmo2", "Image_tiepian1",
                         "Image_tiepian2", "Image_huasa5", "Image_yandai", "Image_xiumei", "Image_fendi",
                         "Image_bbshuang"};
    // The page of each spa name at the same index: Image_jutou is third, so it belongs to page 1
    // and its x must lie between 808 and 1368.
    const int spaStep[] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5, 6, 6, 6, 6, 7, 7, 8, 8};
    std::vector<ItemPlace> out;
    for (int i = 0; i < 21; ++i) out.push_back({"Panel_menu/Panel_menu/Panel_spa_items", spa[i], spaStep[i]});
    std::vector<std::string> mk = {"Image_shuzi", "Image_yanjing", "Image_yanxian_color", "Image_yanxian",
                                   "Image_yanying_color", "Image_yanying", "Image_jiemaoshua_hei",
                                   "Image_jiemaoshua_hong", "Image_jiemaoshua_fen", "Image_jiemaoshua1",
                                   "Image_jiemaoshua2", "Image_jiemaoshua3"};
    for (int k = 1; k <= 8; ++k) mk.push_back("Image_saihong" + std::to_string(k));
    for (int k = 1; k <= 8; ++k) mk.push_back("Image_kouhong" + std::to_string(k));
    for (const char* n : {"Image_erhuan", "Image_xianglian", "Image_dress", "Image_toushi"}) mk.push_back(n);
    // One page per entry of mk, after the loops have filled it: 12 fixed names, 8 + 8 lip items
    // and 4 more make 32. Image_saihong1 to 4 thus fall on page 3, 5 to 8 on page 4, and all eight
    // Image_kouhong on page 5.
    const int page[] = {0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 6, 6, 7, 7};
    for (int i = 0; i < 32; ++i) out.push_back({"Panel_menu/Panel_menu/Panel_makeover_items", mk[i], page[i]});
    // These and the dress-up items below get page -1, which exempts them from the range test in
    // Items but not from the Image_pass and ancestor tests.
    for (int k = 1; k <= 4; ++k) out.push_back({"Panel_menu", "Image_clear" + std::to_string(k), -1});
    for (const char* n : {"Image_yifu", "Image_xiezi", "Image_toushi", "Image_xianglian", "Image_erhuan", "Image_mojing"})
        out.push_back({"Panel_menu/Panel_dressup", n, -1});
    return out;
}

// The entry point. The checker lives only for this call, so nothing carries over between runs, and
// results are handed out solely through env.
void CheckLayouts(const LayoutFacts& facts, const LayoutEnv& env) {
    LayoutChecker checker(facts, env);
    checker.Run();
}

}  // namespace datacheck
