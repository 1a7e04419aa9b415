/*
 * Checks the small JSON reader: building objects and arrays, case-insensitive lookup, number
 * conversion to float and int, string escapes including UTF-16 surrogates, error positions, the
 * explicit length bound and the nesting limit. JsonDoc parses in its constructor and disposes in
 * its destructor, so each tree lives for one scope. Error state is global and each parse replaces
 * it, so every check of Json_getError or Json_getErrorOffset follows right after the parse it is
 * about.
 */
#include "skeletal/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Holds one parse result; the destructor calls Json_dispose on root whether or not the parse
// succeeded.
struct JsonDoc {
    Json* root;
    explicit JsonDoc(const char* text) : root(Json_create(text)) {}
    // Parses only the first length bytes, so the text need not be terminated there.
    JsonDoc(const char* text, int length) : root(Json_createWithLength(text, length)) {}
    ~JsonDoc() { Json_dispose(root); }
};

TEST(SkJson, ObjectMembersAndTypes) {
    JsonDoc doc(R"( { "a": 1, "b": [true, false, null], "c": {"d": "x"}, "e": -2.9 } )");
    ASSERT_NE(doc.root, nullptr);
    EXPECT_EQ(doc.root->type, Json_Object);
    EXPECT_EQ(doc.root->size, 4);
    Json* b = Json_getItem(doc.root, "b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->type, Json_Array);
    EXPECT_EQ(b->size, 3);
    EXPECT_EQ(b->child->type, Json_True);
    // A true literal also carries valueInt 1.
    EXPECT_EQ(b->child->valueInt, 1);
    EXPECT_EQ(b->child->next->type, Json_False);
    EXPECT_EQ(b->child->next->next->type, Json_NULL);
    EXPECT_STREQ(Json_getString(Json_getItem(doc.root, "c"), "d", nullptr), "x");
    // -2.9 gives -2: the int value truncates toward zero rather than rounding.
    EXPECT_EQ(Json_getInt(doc.root, "e", 0), -2);
    EXPECT_EQ(Json_getInt(doc.root, "missing", 7), 7);
    // A successful parse leaves no error text and an offset of -1.
    EXPECT_EQ(Json_getError(), nullptr);
    EXPECT_EQ(Json_getErrorOffset(), -1);
}

TEST(SkJson, LookupIgnoresCaseAndReturnsFirst) {
    JsonDoc doc(R"({"drawOrder": 1, "draworder": 2})");
    ASSERT_NE(doc.root, nullptr);
    // Both spellings find the member holding 1 because matching ignores case and returns the first
    // match in document order; a prefix such as draw matches nothing.
    EXPECT_EQ(Json_getInt(doc.root, "DrawOrder", 0), 1);
    EXPECT_EQ(Json_getInt(doc.root, "draworder", 0), 1);
    EXPECT_EQ(Json_getItem(doc.root, "draw"), nullptr);
    EXPECT_EQ(Json_getItem(nullptr, "x"), nullptr);
    // A null name matches only unnamed children (array elements).
    EXPECT_EQ(Json_getItem(doc.root, nullptr), nullptr);
    JsonDoc array("[5]");
    // Array elements have no name, so a null name finds the first element.
    EXPECT_EQ(Json_getItem(array.root, nullptr), array.root->child);
}

TEST(SkJson, Numbers) {
    struct Case { const char* text; float f; int i; };
    // Ints saturate: 3e9 gives 2147483647 and -1e300 (float minus infinity) gives the lowest int;
    // 1e-400 underflows to 0; reading stops at the first byte that is not part of a number, so
    // 12abc is 12 with the rest left as trailing text.
    const Case cases[] = {
        {"2.9", 2.9f, 2}, {"-2.9", -2.9f, -2}, {"0", 0.f, 0}, {"1e3", 1000.f, 1000},
        {"-0.5E-1", -0.05f, 0}, {"3000000000", 3e9f, 2147483647}, {"-1e300", -INFINITY, -2147483647 - 1},
        {"1e-400", 0.f, 0}, {"12abc", 12.f, 12},
    };
    for (const Case& c : cases) {
        JsonDoc doc(c.text);
        ASSERT_NE(doc.root, nullptr) << c.text;
        EXPECT_EQ(doc.root->type, Json_Number) << c.text;
        EXPECT_FLOAT_EQ(doc.root->valueFloat, c.f) << c.text;
        EXPECT_EQ(doc.root->valueInt, c.i) << c.text;
    }
}

TEST(SkJson, StringEscapes) {
    struct Case { const char* text; const char* expected; };
    // Escapes decode to UTF-8; an unknown escape such as \q keeps its letter, and a string with no
    // closing quote still yields the text read so far.
    const Case cases[] = {
        {R"("a\"b\\c\/d")", "a\"b\\c/d"},
        {R"("\b\f\n\r\t")", "\b\f\n\r\t"},
        {R"("\u00e9")", "\xC3\xA9"},
        {R"("\u0041\u20AC")", "A\xE2\x82\xAC"},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},      // surrogate pair: four bytes
        {R"("x\udc00y")", "xy"},                         // lone low surrogate: nothing
        {R"("x\ud83dy")", "xy"},                         // high surrogate without its pair
        {R"("x\ud83d\u0041")", "xA"},                    // the following escape is kept
        {R"("a\u0000b")", "ab"},                         // code 0 produces nothing
        {R"("\q")", "q"},
        {"\"unterminated", "unterminated"},
    };
    for (const Case& c : cases) {
        JsonDoc doc(c.text);
        ASSERT_NE(doc.root, nullptr) << c.text;
        EXPECT_EQ(doc.root->type, Json_String);
        EXPECT_STREQ(doc.root->valueString, c.expected) << c.text;
    }
}

TEST(SkJson, TrailingTextIsIgnored) {
    // Parsing ends after the first complete value, and bytes after it are not reported as an
    // error.
    JsonDoc doc(R"({"a": 1} trailing garbage {[)");
    ASSERT_NE(doc.root, nullptr);
    EXPECT_EQ(Json_getInt(doc.root, "a", 0), 1);
}

TEST(SkJson, ErrorsReportTheirPosition) {
    struct Case { const char* text; int offset; };
    // Each offset is the byte index where parsing gave up: a bad or cut escape reports its
    // backslash (index 7 in the last case, the second backslash), and text that ends early reports
    // its length, as in [1, 2 at 5.
    const Case cases[] = {
        {"[1, 2,]", 6},          // trailing comma: at the bracket
        {"{\"a\" 1}", 5},        // missing colon
        {"{\"a\": 1 \"b\": 2}", 8},  // missing comma
        {"{a: 1}", 1},           // key without quotes
        {"[1 2]", 3},
        {"tru", 0},
        {"nul", 0},
        {"-", 0},
        {"@", 0},
        {"", 0},
        {"[1, 2", 5},            // ended inside the array
        {"\"abc\\", 4},          // backslash as the last byte
        {"\"\\u12", 1},          // truncated \u escape
        {"\"\\u12zz\"", 1},      // not hexadecimal
        {"\"\\ud83d\\u12\"", 7}, // truncated second half of a pair
    };
    for (const Case& c : cases) {
        JsonDoc doc(c.text);
        EXPECT_EQ(doc.root, nullptr) << c.text;
        ASSERT_NE(Json_getError(), nullptr) << c.text;
        EXPECT_EQ(Json_getErrorOffset(), c.offset) << c.text;
    }
    // A null text gives no tree and clears the error instead of setting one.
    JsonDoc null(nullptr);
    EXPECT_EQ(null.root, nullptr);
    EXPECT_EQ(Json_getError(), nullptr);
}

TEST(SkJson, LengthBoundIsRespected) {
    // Only the first 7 bytes are given: the escape at the edge must not see the bytes after it.
    const char text[] = "\"ab\\u00e9\"";
    JsonDoc cut(text, 7);
    EXPECT_EQ(cut.root, nullptr);
    JsonDoc whole(text, (int)std::strlen(text));
    ASSERT_NE(whole.root, nullptr);
    EXPECT_STREQ(whole.root->valueString, "ab\xC3\xA9");
}

TEST(SkJson, NestingDepthIsLimited) {
    // Exactly JSON_MAX_DEPTH nested arrays are accepted; deeper input fails with the offset equal
    // to JSON_MAX_DEPTH, the index of the first bracket past the limit.
    std::string ok(JSON_MAX_DEPTH, '[');
    ok += std::string(JSON_MAX_DEPTH, ']');
    JsonDoc fine(ok.c_str());
    EXPECT_NE(fine.root, nullptr);

    std::string deep(100000, '[');
    JsonDoc tooDeep(deep.c_str());
    EXPECT_EQ(tooDeep.root, nullptr);
    EXPECT_EQ(Json_getErrorOffset(), JSON_MAX_DEPTH);
}

}  // namespace
