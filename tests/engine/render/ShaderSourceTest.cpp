#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/render/GLProgram.h"

extern char** environ;

using engine::GLProgram;

namespace {

// Runs a program without a shell; -1 when it cannot be started.
int run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Mesa accepts ES 3 features in an ES 2 context, so the sources are checked against GLSL ES 1.00 here.
TEST(ShaderSource, StandardShadersAreGlslEs100) {
    if (run({"glslangValidator", "--version"}) != 0) GTEST_SKIP() << "glslangValidator is not installed";
    struct Case {
        const char* name;
        const char* source;
    };
    for (const Case& c : std::vector<Case>{{"ptc.vert", GLProgram::SHADER_POSITION_TEXTURE_COLOR_VERT},
                                           {"ptc.frag", GLProgram::SHADER_POSITION_TEXTURE_COLOR_FRAG},
                                           {"pc.vert", GLProgram::SHADER_POSITION_COLOR_VERT},
                                           {"pc.frag", GLProgram::SHADER_POSITION_COLOR_FRAG}}) {
        std::string path = std::string(FROSTBUD_BINARY_DIR) + "/shader-check-" + c.name;
        std::ofstream(path) << c.source;
        EXPECT_EQ(run({"glslangValidator", path}), 0) << c.name;
    }
    // The check itself catches an ES 3 call in a #version 100 shader.
    std::string bad = std::string(FROSTBUD_BINARY_DIR) + "/shader-check-bad.frag";
    std::ofstream(bad) << "#version 100\nprecision mediump float;\nuniform sampler2D t;\n"
                          "void main() { gl_FragColor = texture(t, vec2(0.0)); }\n";
    EXPECT_NE(run({"glslangValidator", bad}), 0);
}
