#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "engine/render/GLProgram.h"

namespace engine {

/// Shader programs by name. The two standard programs are built on first use in the current context.
class GLProgramCache {
public:
    static constexpr const char* POSITION_TEXTURE_COLOR = "PositionTextureColor";
    static constexpr const char* POSITION_COLOR = "PositionColor";

    static GLProgramCache& getInstance();

    /// Null for an unknown name (a standard name builds its program when missing).
    GLProgram* getProgram(const std::string& name);
    void addProgram(GLProgram* program, const std::string& name);
    void removeProgram(const std::string& name);

    void loadDefaultPrograms();
    /// Rebuilds every program from its sources after a lost context.
    void reloadAllPrograms();

private:
    GLProgramCache() = default;
    std::unordered_map<std::string, RefPtr<GLProgram>> m_programs;
};

}  // namespace engine
