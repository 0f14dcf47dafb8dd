/*
 * Builds GL programs from shader source and keeps the uniform values they are drawn with. Program
 * compiles at once when a GL context is current and otherwise puts it off until use or
 * uniformLocation needs it; a failed compile or link is remembered and not retried. ProgramState
 * records uniforms by name on the CPU and sends them to GL in apply, which Renderer::flush calls
 * just before a draw. ProgramCache owns a reference to each named program and hands out the state
 * shared by users of that program. Attribute slots 0, 1 and 2 are a contract between build and
 * Renderer::flush.
 */
#include "engine/render/Program.h"

#include <algorithm>
#include <cstring>

#include "GL.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// withPrelude puts these declarations in front of vertex sources, so a shader uses the names
// without declaring them.
const char* const kVertexPrelude =
    "attribute vec4 a_position;\nattribute vec4 a_color;\nattribute vec2 a_texCoord;\nuniform mat4 u_mvp;\n";
const char* const kFragmentPrelude = "precision mediump float;\nuniform sampler2D u_texture;\n";

const char* const kSpriteFragment =
    "varying vec4 v_color;\nvarying vec2 v_texCoord;\n"
    "void main() { gl_FragColor = texture2D(u_texture, v_texCoord) * v_color; }\n";
const char* const kColorFragment = "varying vec4 v_color;\nvoid main() { gl_FragColor = v_color; }\n";
// Fragments at or below the threshold are discarded, so they leave no mark in the stencil buffer
// either; Renderer relies on this to cut clip shapes along a texture's alpha.
const char* const kAlphaTestFragment =
    "varying vec4 v_color;\nvarying vec2 v_texCoord;\nuniform float u_alphaThreshold;\n"
    "void main() {\n"
    "    vec4 c = texture2D(u_texture, v_texCoord) * v_color;\n"
    "    if (c.a <= u_alphaThreshold) discard;\n"
    "    gl_FragColor = c;\n"
    "}\n";

// Declarations go after a leading #version line; #line keeps the compiler's line numbers those
// of the file.
std::string withPrelude(const std::string& source, const char* prelude) {
    std::size_t start = source.find_first_not_of(" \t\r\n");
    if (start != std::string::npos && source.compare(start, 8, "#version") == 0) {
        std::size_t eol = source.find('\n', start);
        // Here the #version line is the whole source; the added newline keeps the prelude from
        // joining it.
        if (eol == std::string::npos) return source + "\n" + prelude;
        // Number of the line after #version: with #version on the first line no newline comes
        // before eol, so this is 1 + 0 + 1 = 2.
        int line = 1 + int(std::count(source.begin(), source.begin() + std::ptrdiff_t(eol), '\n')) + 1;
        return source.substr(0, eol + 1) + prelude + "#line " + std::to_string(line) + "\n" +
               source.substr(eol + 1);
    }
    return std::string(prelude) + "#line 1\n" + source;
}

std::string infoLog(GLuint object, bool isProgram) {
    GLint len = 0;
    if (isProgram) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &len);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &len);
    if (len <= 1) return "no message";
    std::string log(std::size_t(len), '\0');
    GLsizei written = 0;
    if (isProgram) glGetProgramInfoLog(object, len, &written, log.data());
    else glGetShaderInfoLog(object, len, &written, log.data());
    log.resize(std::size_t(std::max<GLsizei>(written, 0)));
    while (!log.empty() && (log.back() == '\n' || log.back() == '\0')) log.pop_back();
    return log;
}

// Returns 0 after logging the driver's message; the failed shader is already deleted, so the
// caller has nothing to free.
GLuint compile(GLenum kind, const std::string& source, const std::string& label) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        logError("program: %s does not compile (%s stage): %s", label.c_str(),
                 kind == GL_VERTEX_SHADER ? "vertex" : "fragment", infoLog(shader, false).c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

const char* const Program::kSpriteVertexSource =
    "varying vec4 v_color;\nvarying vec2 v_texCoord;\n"
    "void main() {\n"
    "    gl_Position = u_mvp * a_position;\n"
    "    v_color = a_color;\n"
    "    v_texCoord = a_texCoord;\n"
    "}\n";

Program* Program::createWithFiles(const std::string& vertexFile, const std::string& fragmentFile) {
    auto* fu = FileUtils::getInstance();
    std::vector<uint8_t> vs, fs;
    const std::string vpath = fu->fullPath(vertexFile), fpath = fu->fullPath(fragmentFile);
    if (vpath.empty() || !fu->readBytes(vpath, vs)) {
        logError("program: cannot read %s", vertexFile.c_str());
        return nullptr;
    }
    if (fpath.empty() || !fu->readBytes(fpath, fs)) {
        logError("program: cannot read %s", fragmentFile.c_str());
        return nullptr;
    }
    return createWithSource(std::string(vs.begin(), vs.end()), std::string(fs.begin(), fs.end()),
                            vertexFile + " + " + fragmentFile);
}

// Without a current context the program is returned unbuilt and a bad source shows up later, as
// false from use. With one, a source that fails to build gives nullptr.
Program* Program::createWithSource(const std::string& vertexSource, const std::string& fragmentSource,
                                   const std::string& label) {
    auto* p = new Program();
    p->vertexSource_ = withPrelude(vertexSource, kVertexPrelude);
    p->fragmentSource_ = withPrelude(fragmentSource, kFragmentPrelude);
    p->label_ = label;
    if (RenderContext::isCurrent() && !p->build()) {
        p->release();
        return nullptr;
    }
    p->autorelease();
    return p;
}

Program::~Program() {
    if (id_ && RenderContext::isCurrent()) glDeleteProgram(id_);
}

bool Program::build() {
    if (id_) return true;
    // A missing context does not set failed_, so a later call can still build; a real failure
    // makes further calls return here.
    if (failed_ || !RenderContext::isCurrent()) return false;
    failed_ = true;  // until proven otherwise; a failure is logged once
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource_, label_);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource_, label_);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    // Attribute locations take effect at link time, so they are bound before glLinkProgram;
    // Renderer::flush feeds position, colour and texture coordinate through these same numbers.
    glBindAttribLocation(prog, 0, "a_position");
    glBindAttribLocation(prog, 1, "a_color");
    glBindAttribLocation(prog, 2, "a_texCoord");
    glLinkProgram(prog);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        logError("program: %s does not link: %s", label_.c_str(), infoLog(prog, true).c_str());
        glDeleteProgram(prog);
        return false;
    }
    id_ = prog;
    failed_ = false;
    // A location is -1 when the linked shader does not use the uniform; apply checks for that.
    mvpLocation_ = glGetUniformLocation(prog, "u_mvp");
    textureLocation_ = glGetUniformLocation(prog, "u_texture");
    return true;
}

bool Program::use() {
    if (!build()) return false;
    glUseProgram(id_);
    return true;
}

// A miss is cached as well, so an unknown name costs one GL query. An unbuilt program gives -1
// without caching it, so the name is looked up again once the build succeeds.
int Program::uniformLocation(const std::string& name) {
    if (!build()) return -1;
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    int loc = glGetUniformLocation(id_, name.c_str());
    locations_[name] = loc;
    return loc;
}

// ---- ProgramState ----

ProgramState* ProgramState::of(Program* program) {
    if (!program) return nullptr;
    // The state is autoreleased and clears this pointer when it dies, so if nobody retained it the
    // next call makes a fresh one with no uniforms set.
    if (!program->sharedState_) {
        ProgramState* s = create(program);
        program->sharedState_ = s;
    }
    return program->sharedState_;
}

// Makes a private state: values set on it do not show up in the shared one that ProgramState::of
// returns.
ProgramState* ProgramState::create(Program* program) {
    if (!program) return nullptr;
    auto* s = new ProgramState();
    s->program_ = program;
    s->autorelease();
    return s;
}

ProgramState::~ProgramState() {
    if (program_ && program_->sharedState_ == this) program_->sharedState_ = nullptr;
}

// Finds or adds the entry for name and sets its type; the setters fill in the value right away,
// since adding another name may move the entries.
ProgramState::Uniform& ProgramState::slot(const std::string& name, Type type) {
    // A value set between two draws must not reach quads queued before it.
    if (auto* r = Renderer::current()) r->flush();
    for (auto& [n, u] : uniforms_) {
        if (n == name) {
            u.type = type;
            return u;
        }
    }
    // Before the build no location is known, so the check is left to apply; warned_ keeps the two
    // places from logging a name twice.
    if (program_->isBuilt() && program_->uniformLocation(name) < 0 &&
        std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        warned_.push_back(name);
        log("program state: %s has no uniform %s", program_->label().c_str(), name.c_str());
    }
    uniforms_.emplace_back(name, Uniform{});
    uniforms_.back().second.type = type;
    return uniforms_.back().second;
}

void ProgramState::setFloat(const std::string& name, float v) { slot(name, Type::Float).f[0] = v; }

void ProgramState::setVec2(const std::string& name, const Vec2& v) {
    auto& u = slot(name, Type::Vec2);
    u.f[0] = v.x;
    u.f[1] = v.y;
}

void ProgramState::setVec3(const std::string& name, const Vec3& v) {
    auto& u = slot(name, Type::Vec3);
    u.f[0] = v.x;
    u.f[1] = v.y;
    u.f[2] = v.z;
}

void ProgramState::setVec4(const std::string& name, float x, float y, float z, float w) {
    auto& u = slot(name, Type::Vec4);
    u.f[0] = x;
    u.f[1] = y;
    u.f[2] = z;
    u.f[3] = w;
}

void ProgramState::setInt(const std::string& name, int v) { slot(name, Type::Int).i = v; }

void ProgramState::setMat4(const std::string& name, const Mat4& m) {
    std::memcpy(slot(name, Type::Mat4).f, m.m, sizeof m.m);
}

void ProgramState::setTexture(const std::string& name, Texture* texture) {
    auto& u = slot(name, Type::Texture);
    // Unit 0 means none assigned yet, since GL unit 0 belongs to the batch texture. A name keeps
    // its unit when its texture changes; after unit 7 is taken, a new name gets -1, which apply
    // skips and later calls leave alone.
    if (u.unit == 0) {
        if (nextUnit_ > 7) {
            log("program state: %s: no texture unit left for %s", program_->label().c_str(), name.c_str());
            u.unit = -1;
        } else {
            u.unit = nextUnit_++;
        }
    }
    u.texture = texture;
}

const ProgramState::Uniform* ProgramState::uniform(const std::string& name) const {
    for (auto& [n, u] : uniforms_)
        if (n == name) return &u;
    return nullptr;
}

// Makes the program current first, because glUniform calls act on the program in use. On false no
// uniform was sent and the caller must not draw.
bool ProgramState::apply(const Mat4& mvp) {
    Program* p = program_.get();
    if (!p->use()) return false;
    if (p->mvpLocation_ >= 0) glUniformMatrix4fv(p->mvpLocation_, 1, GL_FALSE, mvp.m);
    if (p->textureLocation_ >= 0) glUniform1i(p->textureLocation_, 0);
    bool boundOther = false;
    for (auto& [name, u] : uniforms_) {
        int loc = p->uniformLocation(name);
        if (loc < 0) {
            if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
                warned_.push_back(name);
                log("program state: %s has no uniform %s", p->label().c_str(), name.c_str());
            }
            continue;
        }
        switch (u.type) {
        case Type::Float: glUniform1f(loc, u.f[0]); break;
        case Type::Vec2: glUniform2fv(loc, 1, u.f); break;
        case Type::Vec3: glUniform3fv(loc, 1, u.f); break;
        case Type::Vec4: glUniform4fv(loc, 1, u.f); break;
        case Type::Int: glUniform1i(loc, u.i); break;
        case Type::Mat4: glUniformMatrix4fv(loc, 1, GL_FALSE, u.f); break;
        case Type::Texture:
            if (u.unit < 1) break;
            glActiveTexture(GLenum(GL_TEXTURE0 + u.unit));
            glBindTexture(GL_TEXTURE_2D, u.texture ? u.texture->name() : 0);
            glUniform1i(loc, u.unit);
            boundOther = true;
            break;
        }
    }
    if (boundOther) glActiveTexture(GL_TEXTURE0);
    return true;
}

// ---- ProgramCache ----

namespace {
ProgramCache* g_programCache = nullptr;
}

ProgramCache* ProgramCache::getInstance() {
    if (!g_programCache) g_programCache = new ProgramCache();
    return g_programCache;
}

void ProgramCache::destroyInstance() {
    delete g_programCache;
    g_programCache = nullptr;
}

// Needs no context: without one the three programs compile on first use. One that fails to build
// comes back null, is not added, and get then answers nullptr for it.
ProgramCache::ProgramCache() {
    add(kProgramSprite, Program::createWithSource(Program::kSpriteVertexSource, kSpriteFragment, kProgramSprite));
    add(kProgramColor, Program::createWithSource(Program::kSpriteVertexSource, kColorFragment, kProgramColor));
    add(kProgramAlphaTest,
        Program::createWithSource(Program::kSpriteVertexSource, kAlphaTestFragment, kProgramAlphaTest));
}

ProgramCache::~ProgramCache() {
    for (auto& [name, p] : programs_) p->release();
}

Program* ProgramCache::get(const std::string& name) const {
    auto it = programs_.find(name);
    return it == programs_.end() ? nullptr : it->second;
}

void ProgramCache::add(const std::string& name, Program* program) {
    if (!program) return;
    // Retained before the old entry is released, so adding the same program under its own name
    // again does not free it.
    program->retain();
    auto it = programs_.find(name);
    if (it != programs_.end()) {
        it->second->release();
        it->second = program;
    } else {
        programs_[name] = program;
    }
}

ProgramState* ProgramCache::state(const std::string& name) const { return ProgramState::of(get(name)); }

}  // namespace engine
