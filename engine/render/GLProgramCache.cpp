/*
 * Hands out shader programs by name from a single map, building the two standard ones when they
 * are first asked for. The map holds a reference to each program, so a plain pointer from
 * getProgram is good while its entry stays or the caller holds a reference too.
 */
#include "engine/render/GLProgramCache.h"

#include "engine/base/Log.h"

namespace engine {

GLProgramCache& GLProgramCache::getInstance() {
    // Never destroyed: programs must not be deleted after the GL context has gone at exit.
    static GLProgramCache* s_instance = new GLProgramCache();
    return *s_instance;
}

GLProgram* GLProgramCache::getProgram(const std::string& name) {
    auto it = m_programs.find(name);
    if (it != m_programs.end()) return it->second.get();
    GLProgram* program = nullptr;
    if (name == POSITION_TEXTURE_COLOR) {
        program = GLProgram::createWithSources(GLProgram::SHADER_POSITION_TEXTURE_COLOR_VERT,
                                               GLProgram::SHADER_POSITION_TEXTURE_COLOR_FRAG);
    } else if (name == POSITION_COLOR) {
        program = GLProgram::createWithSources(GLProgram::SHADER_POSITION_COLOR_VERT,
                                               GLProgram::SHADER_POSITION_COLOR_FRAG);
    } else {
        return nullptr;
    }
    if (!program) {
        log::error("GLProgramCache", "the standard program %s could not be built", name.c_str());
        return nullptr;
    }
    // Stored only after a successful build, so a failed one is tried again at the next request.
    m_programs[name] = program;
    return program;
}

void GLProgramCache::addProgram(GLProgram* program, const std::string& name) {
    if (!program) return;
    // Replaces an entry of the same name, even a standard one, which getProgram then finds instead
    // of building its own.
    m_programs[name] = program;
}

void GLProgramCache::removeProgram(const std::string& name) { m_programs.erase(name); }

void GLProgramCache::loadDefaultPrograms() {
    getProgram(POSITION_TEXTURE_COLOR);
    getProgram(POSITION_COLOR);
}

// A failure is logged and the loop goes on; that entry stays in the map, unlinked.
void GLProgramCache::reloadAllPrograms() {
    for (auto& entry : m_programs) {
        if (!entry.second->reload())
            log::error("GLProgramCache", "program %s failed to reload", entry.first.c_str());
    }
}

}  // namespace engine
