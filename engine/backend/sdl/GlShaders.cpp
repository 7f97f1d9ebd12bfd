#include "engine/backend/sdl/GlShaders.h"

#include <vector>

namespace engine::sdl {

namespace {

// [SECTION] Sources

constexpr const char* kDesktopHeader = "#version 330 core\n";
constexpr const char* kEsHeader = "#version 300 es\nprecision highp float;\n";

constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aParams;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vGlow;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    // The cofactor matrix turns normals correctly under uneven scale, without an inverse.
    mat3 m = mat3(model);
    mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float handedness = dot(m[0], cross(m[1], m[2])) < 0.0 ? -1.0 : 1.0;
    vNormal = cofactor * aNormal * handedness;
    vUv = aUv;
    vColor = aColor;
    vGlow = aParams.x;
    gl_Position = uViewProj * model * vec4(aPosition, 1.0);
}
)";

constexpr const char* kMeshFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vGlow;
uniform sampler2D uTexture;
uniform int uLit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    vec4 base = vColor * texture(uTexture, vUv);
    vec3 rgb = base.rgb;
    if (uLit == 1) {
        float facing = max(dot(normalize(vNormal), uToLight), 0.0);
        rgb = base.rgb * (uAmbient + uLightColor * facing);
    }
    fragColor = vec4(rgb + base.rgb * vGlow, base.a);
}
)";

constexpr const char* kQuadVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

constexpr const char* kQuadFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

// [SECTION] Building

GLuint compile(GLenum kind, bool es, const char* body, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    const char* parts[] = {es ? kEsHeader : kDesktopHeader, body};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error =
        std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(shader);
    return 0;
}

GLuint link(bool es, const char* vertex, const char* fragment, std::string& error) {
    const GLuint vs = compile(GL_VERTEX_SHADER, es, vertex, error);
    if (!vs) return 0;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, es, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string("shader link: ") + log;
    glDeleteProgram(program);
    return 0;
}

} // namespace

bool buildMeshProgram(bool es, MeshProgram& out, std::string& error) {
    out.id = link(es, kMeshVertex, kMeshFragment, error);
    if (!out.id) return false;
    out.viewProj = glGetUniformLocation(out.id, "uViewProj");
    out.texture = glGetUniformLocation(out.id, "uTexture");
    out.lit = glGetUniformLocation(out.id, "uLit");
    out.toLight = glGetUniformLocation(out.id, "uToLight");
    out.lightColor = glGetUniformLocation(out.id, "uLightColor");
    out.ambient = glGetUniformLocation(out.id, "uAmbient");
    return true;
}

bool buildQuadProgram(bool es, QuadProgram& out, std::string& error) {
    out.id = link(es, kQuadVertex, kQuadFragment, error);
    if (!out.id) return false;
    out.viewProj = glGetUniformLocation(out.id, "uViewProj");
    out.texture = glGetUniformLocation(out.id, "uTexture");
    return true;
}

} // namespace engine::sdl
