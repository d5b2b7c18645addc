// Particle files under arbitrary input: the reader, the emitter's settings, the picture a file
// carries inside itself and a few seconds of the simulation, then the same file read as the game
// reads it (its texture named beside it, or carried inside). Never a crash or undefined behaviour;
// settings that read are ones the emitter accepts or refuses with one line, its particles never
// outnumber what it was given, and a system from the file has a texture.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Values.h"
#include "engine/data/PListReader.h"
#include "engine/nodes/EmbeddedData.h"
#include "engine/nodes/ParticleConfig.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "fuzzers/FuzzGl.h"
#include "fuzzers/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::CountingSink sink{"ParticleSystem", "PListReader", "Image", "TextureCache"};
    fuzz::install(sink);
    static bool ready = (fuzz::glContext(), fuzz::writePicture("spark.png", 16, 16), true);
    (void)ready;

    engine::Dictionary* root = engine::PListReader::dictionaryFromBuffer(data, size, "fuzz");
    engine::ParticleConfig config;
    std::string error;
    if (root && engine::ParticleConfig::fromDictionary(*root, config, error)) {
        fuzz::check(config.maxParticles <= engine::ParticleConfig::MAX_PARTICLES);
        if (!config.textureImageData.empty()) {
            std::vector<uint8_t> png;
            if (engine::decodeEmbeddedData(config.textureImageData, png)) {
                fuzz::check(!png.empty() && png.size() <= engine::MAX_EMBEDDED_BYTES);
                engine::RefPtr<engine::Image> picture =
                    engine::Image::decode(png.data(), png.size(), "fuzz", &error);
                (void)picture;
            }
        }
        sink.lines = 0;
        engine::ParticleSystem* system = engine::ParticleSystem::createWithConfig(config, nullptr);
        fuzz::check(system ? sink.lines == 0 : sink.lines == 1);
        if (system) {
            system->setRandomSeed(1);
            for (int frame = 0; frame < 30; ++frame) {
                system->update(0.1f);
                fuzz::check(system->getParticleCount() <= size_t(config.maxParticles));
            }
        }
    } else if (root) {
        fuzz::check(!error.empty());
    }

    fuzz::writeScratch("particle.plist", data, size);
    // The texture a file carries is cached under the file's name; the next input is another file.
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    const std::string key = textures.fullPathForFile("particle.plist");
    textures.removeTextureForKey(key);
    textures.removeTextureForKey(key + "#textureImageData");
    sink.lines = 0;
    engine::ParticleSystem* fromFile = engine::ParticleSystem::create("particle.plist");
    if (fromFile) {
        fuzz::check(fromFile->getTexture() != nullptr);
        fromFile->setRandomSeed(2);
        for (int frame = 0; frame < 10; ++frame) fromFile->update(0.1f);
    } else {
        fuzz::check(sink.lines >= 1);
    }
    engine::AutoreleasePool::getInstance().drain();
    return 0;
}
