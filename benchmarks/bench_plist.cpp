// Property-list loading against pugixml's own DOM parse of the same ~1 MB layout-like file: each
// side's time holds the parse and the freeing of its tree (the reader's values released, pugixml's
// document reset).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <map>
#include <pugixml.hpp>
#include <string>

#include "benchmarks/BenchRatio.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/data/PListReader.h"

namespace {

// Highest accepted ratio of the reader's time to pugixml's; main hands it to bench::compare, and
// the answer decides the exit status.
constexpr double GOAL = 1.25;

// The seed is fixed, so each run builds the same text and its figures can be set against those of
// another run.
class Lcg {
public:
    // The state wraps modulo 2^64. The low bits of such a generator repeat after short periods, so
    // the shift keeps just the top 31. The result lies in 0 to range - 1, and range must not be
    // zero.
    unsigned next(unsigned range) {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<unsigned>(m_state >> 33) % range;
    }

private:
    unsigned long long m_state = 20240105;
};

// The value goes in raw, so callers pass a whole element whose text is already escaped. The key
// and its value become siblings on lines of their own.
void entry(std::string& out, int indent, const std::string& key, const std::string& value) {
    out.append(indent, '\t').append("<key>").append(key).append("</key>\n");
    out.append(indent, '\t').append(value).append("\n");
}

std::string point(Lcg& r) {
    return "<string>{" + std::to_string(r.next(768)) + ", " + std::to_string(r.next(1024)) + "}</string>";
}

// Screens' layouts: root attributes, many sprite dictionaries in "subSprite", named rectangles and a
// menu-like array, written the way property-list editors indent them.
std::string makeLayout(size_t targetBytes) {
    // Each draw advances this one generator, so adding or removing a random entry changes
    // everything written after it.
    Lcg r;
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    entry(out, 1, "position", point(r));
    entry(out, 1, "scale", "<real>1</real>");
    entry(out, 1, "anchorPoint", "<string>{0.5,0}</string>");
    out += "\t<key>subSprite</key>\n\t<dict>\n";
    int sprites = 0;
    // Sprites fill the first 80 % of the target: for 1,048,576 bytes the loop runs until the text
    // reaches 838,860. The size is tested between sprites, so the last one may pass that mark.
    while (out.size() < targetBytes * 8 / 10) {
        std::string name = "item_" + std::to_string(sprites);
        out += "\t\t<key>" + name + "</key>\n\t\t<dict>\n";
        entry(out, 3, "index", "<integer>" + std::to_string(sprites) + "</integer>");
        if (r.next(4) != 0) entry(out, 3, "filename", "<string>snow/P001/" + name + ".png</string>");
        entry(out, 3, "position", point(r));
        // Scales run from 0 to 1.99. A draw of 137 gives 1.37, which to_string writes as 1.370000
        // and the cut to four characters turns into 1.37.
        if (r.next(2))
            entry(out, 3, "scale", "<real>" + std::to_string(r.next(200) / 100.0).substr(0, 4) + "</real>");
        if (r.next(3) == 0) entry(out, 3, "anchorPoint", "<string>{0.5,0.5}</string>");
        // A draw of 0 gives -0.5 and one of 359 gives -359.5, so these values carry both a sign
        // and a fraction.
        if (r.next(3) == 0) entry(out, 3, "rotation", "<real>-" + std::to_string(r.next(360)) + ".5</real>");
        entry(out, 3, "visible", r.next(5) ? "<true/>" : "<false/>");
        if (r.next(4) == 0)
            entry(out, 3, "opacity", "<integer>" + std::to_string(r.next(256)) + "</integer>");
        out += "\t\t</dict>\n";
        ++sprites;
    }
    out += "\t</dict>\n\t<key>rects</key>\n\t<dict>\n";
    int rects = 0;
    // Rectangles take the text from 80 % to 95 % of the target, and the array below fills the
    // rest.
    while (out.size() < targetBytes * 95 / 100) {
        out += "\t\t<key>rect_" + std::to_string(rects) + "</key>\n\t\t<dict>\n";
        entry(out, 3, "position", point(r));
        entry(out, 3, "size", point(r));
        out += "\t\t</dict>\n";
        ++rects;
    }
    out += "\t</dict>\n\t<key>menuItems</key>\n\t<array>\n";
    for (int i = 0; out.size() < targetBytes; ++i) {
        out += "\t\t<dict>\n";
        // The entity makes both parsers decode text; sameTree then compares the decoded ampersand.
        entry(out, 3, "name", "<string>menu &amp; item " + std::to_string(i) + "</string>");
        entry(out, 3, "count", "<integer>" + std::to_string(r.next(9)) + "</integer>");
        out += "\t\t</dict>\n";
    }
    out += "\t</array>\n</dict>\n</plist>\n";
    return out;
}

const std::string& layout() {
    // Built on the first call and shared afterwards. main asks for its size before the benchmarks
    // run, so generating the text falls outside every timing.
    static const std::string text = makeLayout(1 << 20);
    return text;
}

void BM_PListReader(benchmark::State& state) {
    const std::string& text = layout();
    for (auto _ : state) {
        // The tree belongs to the autorelease pool, so root must not be used once the pool has
        // been drained at the end of the iteration.
        engine::Dictionary* root =
            engine::PListReader::dictionaryFromBuffer(text.data(), text.size(), "bench");
        if (!root) state.SkipWithError("reader failed");
        benchmark::DoNotOptimize(root);
        // The tree is freed here, as a load's is when its frame ends.
        engine::AutoreleasePool::getInstance().drain();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_PugixmlParse(benchmark::State& state) {
    const std::string& text = layout();
    // load_buffer parses a copy of its own, so the shared text stays intact for the next iteration
    // and the copying counts towards pugixml's time.
    pugi::xml_document document;
    for (auto _ : state) {
        if (!document.load_buffer(text.data(), text.size(), pugi::parse_default))
            state.SkipWithError("pugixml failed");
        benchmark::DoNotOptimize(document.first_child());
        document.reset();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The reader's tree must hold everything pugixml's does, in the same order, or the race means nothing.
bool sameTree(pugi::xml_node node, const engine::Ref* value) {
    std::string name = node.name();
    if (name == "dict") {
        auto* dictionary = dynamic_cast<const engine::Dictionary*>(value);
        if (!dictionary) return false;
        size_t i = 0;
        // The value of a key is the node right after it. This works because parse_default drops
        // text made only of whitespace, so the indentation leaves no nodes between the two.
        for (pugi::xml_node key = node.child("key"); key; key = key.next_sibling("key"), ++i) {
            // The bound is tested first, so a reader dictionary with too few entries fails here
            // instead of being indexed past its end.
            if (i >= dictionary->count() || dictionary->entries()[i].first != key.child_value()) return false;
            if (!sameTree(key.next_sibling(), dictionary->entries()[i].second)) return false;
        }
        // Catches entries the reader has beyond those of pugixml.
        return i == dictionary->count();
    }
    if (name == "array") {
        auto* array = dynamic_cast<const engine::Array*>(value);
        if (!array) return false;
        size_t i = 0;
        for (pugi::xml_node item = node.first_child(); item; item = item.next_sibling(), ++i)
            if (!sameTree(item, array->getObjectAtIndex(i))) return false;
        return i == array->count();
    }
    // Strings, integers and reals must all be held as String by the reader, and are compared as
    // text: 0.50 would not match 0.5. The boolean elements have no text, so they are matched
    // against 1 and 0 instead.
    auto* text = dynamic_cast<const engine::String*>(value);
    if (!text) return false;
    if (name == "true" || name == "false") return text->getText() == (name == "true" ? "1" : "0");
    return text->getText() == node.child_value();
}

bool readerMatchesPugixml() {
    const std::string& text = layout();
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size(), pugi::parse_default)) return false;
    engine::Dictionary* root = engine::PListReader::dictionaryFromBuffer(text.data(), text.size(), "bench");
    // The comparison has to finish before the drain below, which releases root.
    bool same = root && sameTree(document.child("plist").child("dict"), root);
    engine::AutoreleasePool::getInstance().drain();
    return same;
}

// With the aggregates alone reported, single repetitions don't appear. Real time steers the
// iteration count, and CPU time covers the whole process, not just the calling thread.
BENCHMARK(BM_PListReader)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_PugixmlParse)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
    // Keeps freed memory in the process, as in a game that has been running for a while; otherwise
    // whichever benchmark runs first pays for faulting fresh pages in every repetition.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // Free memory at the top of the heap goes back to the system only beyond 1 GiB, far more than
    // these trees need.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("input: %zu bytes of layout-like property list\n", layout().size());
    // Checked before any timing, so a mismatch ends the run with status 1 and no figures.
    if (!readerMatchesPugixml()) {
        std::printf("the reader's tree differs from pugixml's\n");
        return 1;
    }
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const bench::Timing ours = reporter.timing("BM_PListReader"), peer = reporter.timing("BM_PugixmlParse");
    if (!ours.valid() && !peer.valid()) return 0;  // filtered out
    std::fflush(stdout);
    // ./bench reports a missed goal.
    return bench::compare("plist reader parse + free vs pugixml load_buffer + reset", ours, peer, GOAL) ? 0
                                                                                                        : 1;
}
