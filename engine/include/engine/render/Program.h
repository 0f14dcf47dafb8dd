#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Math.h"

namespace engine {

class ProgramState;
class Texture;

// A GLSL ES 1.00 program. Every stage gets the common declarations prepended: the vertex stage
// `attribute vec4 a_position; attribute vec4 a_color; attribute vec2 a_texCoord; uniform mat4
// u_mvp;` (positions are in world space already), the fragment stage `precision mediump float;
// uniform sampler2D u_texture;`. Attributes are bound to 0, 1, 2. Compiled at once when a context
// is current, else on first use.
class Program : public Ref {
public:
    // The built-in sprite vertex stage; it passes `varying vec4 v_color` and
    // `varying vec2 v_texCoord` on, for inline fragment stages.
    static const char* const kSpriteVertexSource;

    // Each call builds a new program, never a cached one. Null (logged with the file and the
    // compiler's message) when a file cannot be read or, with a context, the program does not
    // compile or link. Autoreleased.
    static Program* createWithFiles(const std::string& vertexFile, const std::string& fragmentFile);
    static Program* createWithSource(const std::string& vertexSource, const std::string& fragmentSource,
                                     const std::string& label = "source");
    ~Program() override;

    // Compiles if needed and makes it current; false (logged once) when it cannot be built.
    bool use();
    bool isBuilt() const { return id_ != 0; }
    bool hasFailed() const { return failed_; }
    int uniformLocation(const std::string& name);
    const std::string& label() const { return label_; }
    unsigned id() const { return id_; }

private:
    friend class ProgramState;
    Program() = default;
    bool build();

    std::string vertexSource_, fragmentSource_, label_;
    unsigned id_ = 0;
    bool failed_ = false;
    int mvpLocation_ = -1;
    int textureLocation_ = -1;
    std::map<std::string, int> locations_;
    ProgramState* sharedState_ = nullptr;  // not retained; it clears this when it dies
};

// Uniform values for a program, applied when something is drawn with it. Textures go to units
// 1 to 7 in the order their names are first set (unit 0 is the drawn node's texture).
class ProgramState : public Ref {
public:
    // The program's shared state (made on first use); null for a null program.
    static ProgramState* of(Program* program);
    // A state of its own. Autoreleased; null for a null program.
    static ProgramState* create(Program* program);
    ~ProgramState() override;

    Program* program() const { return program_.get(); }

    void setFloat(const std::string& name, float v);
    void setVec2(const std::string& name, const Vec2& v);
    void setVec3(const std::string& name, const Vec3& v);
    void setVec4(const std::string& name, float x, float y, float z, float w);
    void setInt(const std::string& name, int v);
    void setMat4(const std::string& name, const Mat4& m);
    void setTexture(const std::string& name, Texture* texture);

    enum class Type { Float, Vec2, Vec3, Vec4, Int, Mat4, Texture };
    struct Uniform {
        Type type = Type::Float;
        float f[16] = {};
        int i = 0;
        RefPtr<engine::Texture> texture;
        int unit = 0;
    };
    // What was set under a name, or null.
    const Uniform* uniform(const std::string& name) const;

    // Makes the program current with u_mvp and unit 0's sampler, then sets every uniform and
    // binds the textures. False when the program cannot be built.
    bool apply(const Mat4& mvp);

private:
    ProgramState() = default;
    Uniform& slot(const std::string& name, Type type);

    RefPtr<Program> program_;
    std::vector<std::pair<std::string, Uniform>> uniforms_;
    std::vector<std::string> warned_;
    int nextUnit_ = 1;
};

// Built-in program names.
constexpr const char* kProgramSprite = "engine.sprite";        // texture x vertex colour
constexpr const char* kProgramColor = "engine.color";          // vertex colour
constexpr const char* kProgramAlphaTest = "engine.alphaTest";  // sprite, discards alpha <= u_alphaThreshold

class ProgramCache {
public:
    static ProgramCache* getInstance();
    static void destroyInstance();

    Program* get(const std::string& name) const;
    void add(const std::string& name, Program* program);
    // The shared state of a cached program, or null.
    ProgramState* state(const std::string& name) const;

private:
    ProgramCache();
    ~ProgramCache();
    std::map<std::string, Program*> programs_;  // retained
};

}  // namespace engine
