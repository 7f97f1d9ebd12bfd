/*
 * Holds the GLSL sources and builds programs from them. Each stage is put together from a version
 * header, the variant's defines and a shared body, then compiled; link() joins the two stages, and
 * the public builders look up the uniform locations. A failure travels up as a zero id, with the
 * driver's log in `error`, and ends as false. Attribute slots are fixed in the sources, so vertex
 * arrays can be set up without asking a program, and quads reuse the mesh slots for position, uv
 * and colour.
 */
#include "engine/backend/sdl/GlShaders.h"

#include <vector>

namespace engine::sdl {

namespace {

// [SECTION] Sources

constexpr const char* kDesktopHeader = "#version 330 core\n";
// GLSL wants the version line before anything else, and ES fragment shaders have no default float
// precision, so it is declared here for both stages.
constexpr const char* kEsHeader = "#version 300 es\nprecision highp float;\n";

// The mesh shaders come in variants, chosen by the lines put before the source: TEXTURED samples
// the material's texture (most of our materials are a plain colour and skip it), and
// VERTEX_LIGHTING lights each corner instead of each pixel. On a renderer that shades pixels on the
// CPU the per-corner form costs a fraction; our faces are flat, so it looks the same on them.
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
#ifdef TEXTURED
out vec2 vUv;
#endif
out vec4 vColor;
#ifdef VERTEX_LIGHTING
uniform int uLit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
#else
out vec3 vNormal;
out float vGlow;
#endif
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    // The cofactor matrix turns normals correctly under uneven scale, without an inverse.
    mat3 m = mat3(model);
    mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float handedness = dot(m[0], cross(m[1], m[2])) < 0.0 ? -1.0 : 1.0;
    vec3 normal = cofactor * aNormal * handedness;
#ifdef TEXTURED
    vUv = aUv;
#endif
#ifdef VERTEX_LIGHTING
    vec3 light = vec3(1.0);
    if (uLit == 1) light = uAmbient + uLightColor * max(dot(normalize(normal), uToLight), 0.0);
    vColor = vec4(aColor.rgb * (light + aParams.x), aColor.a);
#else
    vNormal = normal;
    vColor = aColor;
    vGlow = aParams.x;
#endif
    gl_Position = uViewProj * model * vec4(aPosition, 1.0);
}
)";

// Both variants reach colour * (light + glow): a base of 0.5 with light 0.6 and glow 1 gives 0.8.
// Per pixel, the normal is normalised again because interpolation between corners can shorten it.
// With vertex lighting the incoming colour is already lit and only the texture remains to be
// multiplied in.
constexpr const char* kMeshFragment = R"(
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
in vec4 vColor;
out vec4 fragColor;
#ifdef VERTEX_LIGHTING
void main() {
#ifdef TEXTURED
    fragColor = vColor * texture(uTexture, vUv);
#else
    fragColor = vColor;
#endif
}
#else
in vec3 vNormal;
in float vGlow;
uniform int uLit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
void main() {
#ifdef TEXTURED
    vec4 base = vColor * texture(uTexture, vUv);
#else
    vec4 base = vColor;
#endif
    vec3 rgb = base.rgb;
    if (uLit == 1) {
        float facing = max(dot(normalize(vNormal), uToLight), 0.0);
        rgb = base.rgb * (uAmbient + uLightColor * facing);
    }
    fragColor = vec4(rgb + base.rgb * vGlow, base.a);
}
#endif
)";

// There is no model matrix: corners must already be in the space that uViewProj maps from, which
// lets quads from different objects share one draw.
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

// The texture is always sampled, so a plain coloured quad needs a white one bound.
constexpr const char* kQuadFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

// [SECTION] Building

GLuint compile(GLenum kind, bool es, const std::string& defines, const char* body,
               std::string& error) {
    const GLuint shader = glCreateShader(kind);
    // The order matters: version first, then the defines, so that the body's #ifdef lines see
    // them. Passing null lengths below means each part is read up to its terminator.
    const char* parts[] = {es ? kEsHeader : kDesktopHeader, defines.c_str(), body};
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminator and is 0 when there is no log; at least one zero
    // byte keeps the text below a valid empty string.
    std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error =
        std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(shader);
    return 0;
}

// Both stages get the same defines, since each variant's vertex outputs must match its fragment
// inputs. Returns 0 on failure, leaving no shader or program behind.
GLuint link(bool es, const std::string& defines, const char* vertex, const char* fragment,
            std::string& error) {
    const GLuint vs = compile(GL_VERTEX_SHADER, es, defines, vertex, error);
    if (!vs) return 0;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, es, defines, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it together with the program, so this is
    // right whether or not the link worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    // A longer log is cut to 1023 characters plus the terminator.
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string("shader link: ") + log;
    glDeleteProgram(program);
    return 0;
}

} // namespace

// On failure out.id is 0 and the uniform locations keep their earlier values.
bool buildMeshProgram(bool es, bool textured, bool vertexLighting, MeshProgram& out,
                      std::string& error) {
    std::string defines;
    if (textured) defines += "#define TEXTURED\n";
    if (vertexLighting) defines += "#define VERTEX_LIGHTING\n";
    out.id = link(es, defines, kMeshVertex, kMeshFragment, error);
    if (!out.id) return false;
    // A uniform the variant lacks, such as uTexture without TEXTURED, gets location -1. GL
    // silently ignores values set there, so callers need not tell the variants apart.
    out.viewProj = glGetUniformLocation(out.id, "uViewProj");
    out.texture = glGetUniformLocation(out.id, "uTexture");
    out.lit = glGetUniformLocation(out.id, "uLit");
    out.toLight = glGetUniformLocation(out.id, "uToLight");
    out.lightColor = glGetUniformLocation(out.id, "uLightColor");
    out.ambient = glGetUniformLocation(out.id, "uAmbient");
    return true;
}

// Quads have a single variant, hence the empty defines, and no light uniforms to look up. Failure
// is reported as for meshes.
bool buildQuadProgram(bool es, QuadProgram& out, std::string& error) {
    out.id = link(es, "", kQuadVertex, kQuadFragment, error);
    if (!out.id) return false;
    out.viewProj = glGetUniformLocation(out.id, "uViewProj");
    out.texture = glGetUniformLocation(out.id, "uTexture");
    return true;
}

} // namespace engine::sdl
