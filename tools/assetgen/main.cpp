// Writes the game's resource tree: every picture drawn, every sound synthesised, and the hand-written
// files of the assets folder copied in. The same recipes always give the same bytes.

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ContactSheet.h"
#include "DecorationCatalogue.h"
#include "Recipes.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// An empty path or text means the option was not given, and main then skips the step that belongs
// to it. A jobs of 0 means the same and leaves the number of threads to cpuCount.
struct Options {
    fs::path out;
    fs::path assets;
    fs::path manifest;
    fs::path sheet;
    std::string only;
    int jobs = 0;
};

void usage() {
    std::fprintf(
        stderr,
        "usage: frostbud-assetgen --out DIR [--assets DIR] [--manifest FILE] [--sheet FILE]\n"
        "                         [--jobs N] [--only TEXT]\n"
        "  --out       the resource tree to write\n"
        "  --assets    hand-written files copied into the tree as they are\n"
        "  --manifest  list of the files written; files of an older list no longer made are removed\n"
        "  --sheet     also write a contact sheet of every picture to this PNG\n"
        "  --only      make only the generated files whose path contains TEXT (no removal, no list)\n");
}

// Each option takes the next argument as its value, whatever that looks like: "--out --jobs 4"
// makes "--jobs" the folder and then stops at "4" as an unknown option. An option given twice
// keeps its last value.
bool parse(int argc, char** argv, Options& o) {
    std::string jobs;
    std::string out, assets, manifest, sheet;
    const std::pair<const char*, std::string*> names[] = {{"--out", &out},           {"--assets", &assets},
                                                          {"--manifest", &manifest}, {"--sheet", &sheet},
                                                          {"--only", &o.only},       {"--jobs", &jobs}};
    for (int i = 1; i < argc; ++i) {
        std::string* target = nullptr;
        for (const auto& n : names)
            if (std::strcmp(argv[i], n.first) == 0) target = n.second;
        if (!target) {
            std::fprintf(stderr, "frostbud-assetgen: unknown option %s\n", argv[i]);
            return false;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "frostbud-assetgen: %s needs a value\n", argv[i]);
            return false;
        }
        *target = argv[++i];
    }
    o.out = out;
    o.assets = assets;
    o.manifest = manifest;
    o.sheet = sheet;
    if (!jobs.empty()) {
        char* end = nullptr;
        long n = std::strtol(jobs.c_str(), &end, 10);
        // strtol stops at the first character that is no digit, so "8x" leaves end on the "x" and
        // is refused. Zero is refused too, since in Options it stands for "not given".
        if (*end != '\0' || n < 1 || n > 256) {
            std::fprintf(stderr, "frostbud-assetgen: --jobs wants a number from 1 to 256\n");
            return false;
        }
        o.jobs = static_cast<int>(n);
    }
    return !o.out.empty();
}

// Counts the processors this process may run on, not those of the machine: pinned to 2 of 16, it
// answers 2. hardware_concurrency may answer 0, and without the lower bound of 1 no worker would
// start.
int cpuCount() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// An empty file counts as read, with empty bytes: copying nothing sets the fail bit of s, not of
// in.
bool readFile(const fs::path& p, std::string& bytes) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    return static_cast<bool>(in) || in.eof();
}

// Leaves an identical file untouched, so its time stamp keeps saying when its content last changed;
// otherwise writes beside it and renames, so a reader never sees half a file.
bool writeFile(const fs::path& p, const std::string& bytes) {
    std::string old;
    std::error_code ec;
    if (fs::exists(p, ec) && readFile(p, old) && old == bytes) return true;
    // The error is not looked at here, because a folder that could not be made shows up below as a
    // temporary file that does not open.
    fs::create_directories(p.parent_path(), ec);
    fs::path tmp = p;
    // The suffix is added to the whole name, so "a.png" and "a.wav" get different temporaries when
    // two workers write them at once. Staying in the target's folder keeps the rename within one
    // folder.
    tmp += ".tmp";
    {
        // The inner block closes the stream, and so flushes its buffer, before the rename.
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        if (!o) return false;
        o.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!o) return false;
    }
    fs::rename(tmp, p, ec);
    return !ec;
}

// A list that cannot be opened reads as empty, so a first run finds nothing to remove.
std::vector<std::string> readManifest(const fs::path& p) {
    std::vector<std::string> lines;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// Only plain relative paths inside the tree may be removed.
bool isTreePath(const std::string& rel) {
    fs::path p(rel);
    if (rel.empty() || p.is_absolute()) return false;
    // The path is compared part by part: "a/../b.png" is refused, while "a..b/c.png" passes.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

}  // namespace

// Exits with 2 for bad options and 1 for a failed step. The order matters: generated files come
// first, then the copied ones, then the removal of stale files and the new list, and last the
// sheets, which are made from the finished tree.
int main(int argc, char** argv) {
    Options opt;
    if (!parse(argc, argv, opt)) {
        usage();
        return 2;
    }
    auto started = std::chrono::steady_clock::now();

    // These calls only gather recipes; the bytes are made later, when a worker calls make().
    AssetList all;
    addMusicLoops(all);
    addEffectSounds(all);
    addUiPictures(all);
    addBuildingPictures(all);
    addSnowmanModels(all);
    addWornDecorations(all);
    addParticleTextures(all);
    addFaceDecorations(all);
    addOrnamentDecorations(all);
    addItemDecorations(all);
    addDecorationBar(all);
    addWidgetPictures(all);
    addSurveyPictures(all);
    addBirdSkeleton(all);
    addAlbumPictures(all);
    addParentGatePictures(all);
    addHomePictures(all);
    addShowPictures(all);
    addDesktopIcon(all);
    // Slow recipes go first so that none starts when the other threads have run dry. With two
    // threads, four jobs of 1 s and one of 4 s take 6 s if the long one is last, but 4 s if it is
    // first.
    std::stable_partition(all.begin(), all.end(), [](const Asset& a) { return a.slow; });
    if (!opt.only.empty())
        all.erase(std::remove_if(all.begin(), all.end(),
                                 [&](const Asset& a) { return a.path.find(opt.only) == std::string::npos; }),
                  all.end());

    // Checked before any thread starts, since two recipes with one path would write the same
    // temporary file at the same time. The hand-written files join this set later, and its sorted
    // order becomes the order of the manifest.
    std::set<std::string> made;
    for (const auto& a : all)
        if (!made.insert(a.path).second) {
            std::fprintf(stderr, "frostbud-assetgen: two recipes write %s\n", a.path.c_str());
            return 1;
        }

    // Each increment hands one index to one thread, so the list itself needs no lock. Each worker
    // stops at its first index past the end: 3 recipes and 2 threads leave the counter at 5.
    std::atomic<size_t> nextJob{0};
    std::atomic<int> failures{0};
    std::mutex logLock;
    auto worker = [&] {
        for (size_t i = nextJob++; i < all.size(); i = nextJob++) {
            std::string bytes = all[i].make();
            // A recipe reports failure by returning no bytes. The worker then goes on with the
            // next one, so a single run names all the recipes that failed.
            bool ok = !bytes.empty() && writeFile(opt.out / all[i].path, bytes);
            if (!ok) {
                std::lock_guard<std::mutex> lock(logLock);
                std::fprintf(stderr, "frostbud-assetgen: cannot make %s\n", all[i].path.c_str());
                ++failures;
            }
        }
    };
    int jobs = opt.jobs > 0 ? opt.jobs : cpuCount();
    std::vector<std::thread> pool;
    for (int t = 0; t < jobs; ++t) pool.emplace_back(worker);
    for (auto& t : pool) t.join();

    // The decoration catalogue has a sheet of its own.
    auto inCatalogue = [](const std::string& p) {
        for (const char* c : DECORATION_CATEGORIES)
            if (p.rfind(std::string("snow/P006/") + c + "/", 0) == 0) return true;
        return false;
    };
    // Filled before the hand-written files join made, so the contact sheet shows generated
    // pictures only.
    std::vector<std::string> pictures;
    for (const auto& p : made)
        if (fs::path(p).extension() == ".png" && !inCatalogue(p)) pictures.push_back(p);

    std::error_code ec;
    if (opt.only.empty() && !opt.assets.empty()) {
        if (!fs::is_directory(opt.assets, ec)) {
            std::fprintf(stderr, "frostbud-assetgen: no assets folder %s\n", opt.assets.c_str());
            return 1;
        }
        std::vector<fs::path> files;
        // Files whose name begins with a dot are left out. Only the file's own name is tested, so
        // an ordinary file inside a dot folder is still copied.
        for (auto it = fs::recursive_directory_iterator(opt.assets, ec); !ec && it != fs::end(it);
             it.increment(ec))
            if (it->is_regular_file() && it->path().filename().string()[0] != '.')
                files.push_back(it->path());
        // Directory iteration has no fixed order; sorting keeps the order of copies and messages
        // the same from run to run.
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            std::string rel = fs::relative(f, opt.assets).generic_string();
            std::string bytes;
            // On a clash the generated file stays as it is and the run counts as failed.
            if (!made.insert(rel).second) {
                std::fprintf(stderr, "frostbud-assetgen: %s is both generated and hand-written\n",
                             rel.c_str());
                ++failures;
            } else if (!readFile(f, bytes) || !writeFile(opt.out / rel, bytes)) {
                std::fprintf(stderr, "frostbud-assetgen: cannot copy %s\n", rel.c_str());
                ++failures;
            }
        }
    }
    // made also holds paths whose recipe or copy failed, so a failed run must leave before the
    // list is replaced or anything is removed.
    if (failures > 0) return 1;

    if (opt.only.empty() && !opt.manifest.empty()) {
        // The old list is read before the new one replaces it. If it names a.png and b.png and
        // this run made only b.png, a.png is removed.
        for (const auto& old : readManifest(opt.manifest))
            if (!made.count(old) && isTreePath(old)) fs::remove(opt.out / old, ec);
        std::string list;
        for (const auto& p : made) list += p + "\n";
        if (!writeFile(opt.manifest, list)) {
            std::fprintf(stderr, "frostbud-assetgen: cannot write %s\n", opt.manifest.c_str());
            return 1;
        }
    }

    if (!opt.sheet.empty()) {
        std::string sheet = contactSheet(opt.out.string(), pictures);
        if (sheet.empty() || !writeFile(opt.sheet, sheet)) {
            std::fprintf(stderr, "frostbud-assetgen: cannot write %s\n", opt.sheet.c_str());
            return 1;
        }
        // The second sheet goes beside the first under a fixed name. An empty result is passed
        // over here, whereas an empty contact sheet ends the run with an error.
        fs::path decorations = opt.sheet.parent_path() / "decoration-sheet.png";
        std::string catalogue = decorationSheet(opt.out.string());
        if (!catalogue.empty() && !writeFile(decorations, catalogue)) {
            std::fprintf(stderr, "frostbud-assetgen: cannot write %s\n", decorations.c_str());
            return 1;
        }
    }

    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The number includes files that were already identical and so were not written again.
    std::printf("frostbud-assetgen: %zu files in %s (%d threads, %.1f s)\n", made.size(), opt.out.c_str(),
                jobs, seconds);
    return 0;
}
