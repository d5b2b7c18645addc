/*
 * Checks the String, Array and Dictionary value types. Strings are read as int, float and bool,
 * with out-of-range numbers giving zero and a log line. Dictionaries are checked for insertion
 * order through replacement and removal at several sizes, and both containers for the references
 * they hold. The values come from create() and are owned by the autorelease pool, so the tests use
 * plain pointers without releasing them, and the fixture drains the pool after each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Values.h"
#include "tests/support/LogCapture.h"

using namespace engine;

class ValuesTest : public ::testing::Test {
protected:
    // Frees what the test made, so no test starts with the objects of an earlier one in the pool.
    void TearDown() override { AutoreleasePool::getInstance().drain(); }
};

TEST_F(ValuesTest, StringReadings) {
    struct Case {
        const char* text;
        int i;
        float f;
        bool b;
    };
    // Numbers are read from the start of the text up to the first character that does not fit, so
    // "12abc" is 12 and "-3.5" as an int is -3. The bool does not follow the number: "true" reads
    // as 0 but is true.
    for (const auto& c : std::vector<Case>{{"", 0, 0, false},
                                           {"0", 0, 0, false},
                                           {"false", 0, 0, false},
                                           {"1", 1, 1, true},
                                           {"12abc", 12, 12, true},
                                           {"-3.5", -3, -3.5f, true},
                                           {"true", 0, 0, true},
                                           {" 7", 7, 7, true}}) {
        String* s = String::create(c.text);
        EXPECT_EQ(s->intValue(), c.i) << c.text;
        EXPECT_FLOAT_EQ(s->floatValue(), c.f) << c.text;
        EXPECT_EQ(s->boolValue(), c.b) << c.text;
    }
}

TEST_F(ValuesTest, NumbersBeyondTheFileRangeReadAsZeroWithALogLine) {
    struct Case {
        const char* text;
        bool intRefused, floatRefused;
    };
    // The limit is one thousand million either way, inclusive, which is tighter than an int. As an
    // int "1e39" stops at the "e" and reads 1, so only the float is refused. 1000000001 would
    // round to exactly 1e9 as a float, so it has to be checked before it is narrowed.
    for (const auto& c : std::vector<Case>{{"99999999999", true, true},
                                           {"-2147483649", true, true},
                                           {"1e39", false, true},
                                           {"-1e300", false, true},
                                           {"inf", false, true},
                                           {"nan", false, true},
                                           {"1000000001", true, true},
                                           {"1e9", false, false},
                                           {"-1000000000", false, false}}) {
        String* s = String::create(c.text);
        testing_host::LogCapture log;
        const int i = s->intValue();
        EXPECT_EQ(log.count("out of range"), c.intRefused ? 1u : 0u) << c.text;
        if (c.intRefused) {
            EXPECT_EQ(i, 0) << c.text;
        }
        // Cleared so that a line logged by the int reading is not counted for the float reading.
        log.clear();
        const float f = s->floatValue();
        EXPECT_EQ(log.count("out of range"), c.floatRefused ? 1u : 0u) << c.text;
        if (c.floatRefused) {
            EXPECT_EQ(f, 0.0f) << c.text;
        } else {
            EXPECT_FLOAT_EQ(f, float(std::atof(c.text))) << c.text;
        }
    }
}

TEST_F(ValuesTest, DictionaryKeepsInsertionOrderAndPlaceOfReplacedKeys) {
    Dictionary* d = Dictionary::create();
    // Each value is the text of its own key, so a look-up that returns the wrong entry shows up in
    // the text.
    for (const char* key : {"zeta", "alpha", "mid"}) d->setObject(String::create(key), key);
    d->setObject(String::create("again"), "alpha");
    EXPECT_EQ(d->allKeys(), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(d->valueForKey("alpha"), "again");
    EXPECT_EQ(d->valueForKey("missing"), "");
    EXPECT_EQ(d->objectForKey("missing"), nullptr);
    d->removeObjectForKey("zeta");
    EXPECT_EQ(d->allKeys(), (std::vector<std::string>{"alpha", "mid"}));
    EXPECT_EQ(d->valueForKey("mid"), "mid");
    // A key that was removed counts as new and goes to the end, unlike a replaced key, which keeps
    // its place.
    d->setObject(String::create("z"), "zeta");
    EXPECT_EQ(d->allKeys(), (std::vector<std::string>{"alpha", "mid", "zeta"}));
}

TEST_F(ValuesTest, ContainersRetainTheirValues) {
    String* s = String::create("x");
    Array* a = Array::create();
    Dictionary* d = Dictionary::create();
    a->addObject(s);
    d->setObject(s, "k");
    // One reference belongs to the pool, one to the array and one to the dictionary; removal must
    // give back the last two.
    EXPECT_EQ(s->getReferenceCount(), 3u);
    a->removeObject(s);
    d->removeObjectForKey("k");
    EXPECT_EQ(s->getReferenceCount(), 1u);
}

TEST_F(ValuesTest, ArrayOrderOperations) {
    Array* a = Array::create();
    std::vector<String*> s;
    for (const char* t : {"c", "a", "b"}) {
        s.push_back(String::create(t));
        a->addObject(s.back());
    }
    EXPECT_EQ(a->indexOfObject(s[1]), 1);
    // The array goes from c, a, b to a, b, c, so s[1] comes first; reversing it gives c, b, a and
    // puts s[0] first.
    a->sort([](Ref* x, Ref* y) {
        return static_cast<String*>(x)->getText() < static_cast<String*>(y)->getText();
    });
    EXPECT_EQ(a->getObjectAtIndex(0), s[1]);
    a->reverse();
    EXPECT_EQ(a->getObjectAtIndex(0), s[0]);
    // This string is already in the array, so the count of 4 also shows that duplicates are kept.
    a->insertObject(s[2], 0);
    EXPECT_EQ(a->count(), 4u);
    EXPECT_EQ(a->getObjectAtIndex(9), nullptr);
    EXPECT_EQ(a->indexOfObject(nullptr), -1);
}

// Past a few entries look-ups go through a hash index; order, replacement and removal must not care.
TEST_F(ValuesTest, DictionariesOfEverySizeFindEveryKey) {
    for (size_t size : {1u, 15u, 16u, 17u, 33u, 200u}) {
        Dictionary* d = Dictionary::create();
        std::vector<std::string> keys;
        for (size_t i = 0; i < size; ++i) {
            // 7919 shares no factor with 1000, so the numbers do not repeat for these sizes and
            // come out unsorted: 919, 838, 757 and so on. Order by insertion therefore cannot be
            // mistaken for order by key.
            keys.push_back(i == 0 ? "" : "key" + std::to_string(i * 7919 % 1000));
            d->setObject(String::create(keys.back()), keys.back());
        }
        d->setObject(String::create("again"), keys[size / 2]);
        ASSERT_EQ(d->allKeys(), keys) << size;
        for (size_t i = 0; i < size; ++i)
            EXPECT_EQ(d->valueForKey(keys[i]), i == size / 2 ? "again" : keys[i]) << size << " " << keys[i];
        EXPECT_EQ(d->objectForKey("missing"), nullptr) << size;

        std::vector<std::string> kept;
        for (size_t i = 0; i < size; ++i) {
            // Removing every second key shifts the entries behind it, so look-ups of the kept keys
            // would fail if stored positions went stale.
            if (i % 2)
                d->removeObjectForKey(keys[i]);
            else
                kept.push_back(keys[i]);
        }
        ASSERT_EQ(d->allKeys(), kept) << size;
        for (size_t i = 0; i < size; ++i) EXPECT_EQ(d->objectForKey(keys[i]) != nullptr, i % 2 == 0) << size;
        // For sizes 16 and 200 the last index is odd, so the key was removed and is added anew at
        // the end. For the odd sizes it was kept and is replaced where it stands, which is also
        // the end.
        d->setObject(String::create("back"), keys[size - 1]);
        EXPECT_EQ(d->allKeys().back(), keys[size - 1]) << size;
        EXPECT_EQ(d->valueForKey(keys[size - 1]), "back") << size;
    }
}
