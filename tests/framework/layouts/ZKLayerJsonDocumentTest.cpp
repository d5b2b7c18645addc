/*
 * Checks that ZKLayerJsonDocument reports the right status for files and parses text from memory,
 * and that its trees get along with plain cJSON ones. The tests interleave the lifetimes of
 * documents and separately parsed trees, first in one thread and then in four at once, and read
 * values back after each neighbour is gone.
 */
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "framework/layouts/ZKLayerJsonDocument.h"
#include "tests/support/TempFolder.h"

namespace {

using Status = ZKLayerJsonDocument::Status;

/// The "n" of the root, through the case-insensitive look-up the loader uses.
double rootNumber(const ZKLayerJsonDocument& document) {
    // A missing root or entry and one that isn't a number all give -1, which no test document
    // contains.
    const cJSON* n = cJSON_GetObjectItem(document.getRoot(), "N");
    return cJSON_IsNumber(n) ? n->valuedouble : -1;
}

}  // namespace

TEST(ZKLayerJsonDocument, ReadsParsesOrSaysWhyNot) {
    testing_host::TempFolder temp{"frostbud-json-document"};
    const std::string good = temp.path() + "/good.json", bad = temp.path() + "/bad.json";
    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // a document opens it.
    std::ofstream(good) << R"({"n": 7, "list": [1, "two", {"three": null}]})";
    std::ofstream(bad) << R"({"n": 7,)";
    struct Case {
        std::string file;
        Status status;
    };
    // An existing folder is Unreadable just like a missing file; NoFile is kept for the empty
    // name.
    for (const Case& c : std::vector<Case>{{good, Status::Ok},
                                           {bad, Status::NotJson},
                                           {temp.path() + "/none.json", Status::Unreadable},
                                           {temp.path(), Status::Unreadable},
                                           {"", Status::NoFile}}) {
        ZKLayerJsonDocument document(c.file);
        EXPECT_EQ(document.getStatus(), c.status) << c.file;
        EXPECT_EQ(document.getRoot() != nullptr, c.status == Status::Ok) << c.file;
    }
    ZKLayerJsonDocument document(good);
    EXPECT_EQ(rootNumber(document), 7);
}

TEST(ZKLayerJsonDocument, TreesOfTheHeapAndOfTheArenaMixWithinADocument) {
    // A tree made before any document is freed while one lives; trees parsed while one lives are
    // freed by themselves or with it; an inner document shares the outer one's arena.
    cJSON* before = cJSON_Parse(R"({"a": [1, 2, 3]})");
    ASSERT_NE(before, nullptr);
    for (int round = 0; round < 3; ++round) {
        const std::string text =
            R"({"n": )" + std::to_string(round) + R"(, "pad": ")" + std::string(200000, 'x') + "\"}";
        ZKLayerJsonDocument outer(text.data(), text.size());
        ASSERT_EQ(outer.getStatus(), Status::Ok);
        // Happens in the first round only. Clearing the pointer keeps later rounds from freeing
        // the tree twice.
        if (before) {
            cJSON_Delete(before);
            before = nullptr;
        }
        cJSON* during = cJSON_Parse(R"(["kept until deleted"])");
        ASSERT_NE(during, nullptr);
        {
            // The braces end the nested document here, so the checks below show that the outer
            // document and the tree parsed before it survive its destruction.
            const std::string inner = R"({"N": 42})";
            ZKLayerJsonDocument nested(inner.data(), inner.size());
            EXPECT_EQ(rootNumber(nested), 42);
        }
        EXPECT_STREQ(cJSON_GetArrayItem(during, 0)->valuestring, "kept until deleted");
        cJSON_Delete(during);
        EXPECT_EQ(rootNumber(outer), round);
        // The last of the 200000 characters, so the long string must be intact to its end.
        EXPECT_EQ(cJSON_GetStringValue(cJSON_GetObjectItem(outer.getRoot(), "pad"))[199999], 'x');
    }
    // After the documents, cJSON is the heap's again.
    cJSON* after = cJSON_Parse("[true]");
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(cJSON_IsTrue(cJSON_GetArrayItem(after, 0)));
    cJSON_Delete(after);
}

TEST(ZKLayerJsonDocument, ThreadsReadTheirOwnDocumentsAtOnce) {
    std::vector<std::thread> threads;
    // Sized before the threads start, so no element moves, and each thread writes only its own
    // element and needs no lock.
    std::vector<int> good(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &good] {
            for (int i = 0; i < 200; ++i) {
                // The numbers differ between threads and rounds, such as 3005 for thread 3 in
                // round 5, so reading another thread's tree would show.
                const std::string text =
                    R"({"n": )" + std::to_string(t * 1000 + i) + R"(, "list": [1, 2, 3]})";
                ZKLayerJsonDocument document(text.data(), text.size());
                cJSON* plain = cJSON_Parse("{\"x\": 1}");
                // Adds 1 when both trees are right. The tally is compared on the main thread after
                // the joins.
                good[t] += rootNumber(document) == t * 1000 + i && plain;
                cJSON_Delete(plain);
            }
        });
    }
    // Joining comes before the comparison, so that the counts are final, and before the vector
    // goes, since destroying a joinable thread ends the program.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(good, std::vector<int>(4, 200));
}
