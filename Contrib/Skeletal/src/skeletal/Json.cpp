// Parses a bounded byte range of JSON into a tree of Json nodes linked by first-child and
// next-sibling pointers, and looks up object members by name, ignoring ASCII case. A Parser walks
// the buffer by recursive descent: ParseValue dispatches on the first byte, ParseList reads arrays
// and objects under a depth count, and ParseString and ParseNumber decode scalars. On failure the
// partial tree is freed and the position is kept in process-wide state. Json_getError and
// Json_getErrorOffset read that state, so they must be called before the next parse.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\Json"
#include "skeletal/Json.h"
#include "skeletal/Extension.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

namespace {

// The last failure position; process-wide because the reader asks for it after the call.
const char* g_errorPos = nullptr;
// Start of the text of the last parse, kept so an offset can be computed. Both globals are reset
// at the start of each parse.
const char* g_errorBase = nullptr;

// Parser over [cur, end). Every read checks `end` so a truncated document can never make it read
// past the caller's buffer, NUL-terminated or not.
struct Parser {
    const char* cur;
    const char* end;
    int depth;

    // Records the position and returns false, so callers can write return Fail(at).
    bool Fail(const char* at) {
        g_errorPos = at;
        return false;
    }
    // Every byte at or below 32, control characters included, counts as whitespace.
    void SkipSpace() {
        while (cur < end && (unsigned char)*cur <= 32) ++cur;
    }
    // Compares against the remaining bytes without needing a terminator, so "tru" at the end of
    // the buffer fails for "true".
    bool Matches(const char* word) {
        size_t n = std::strlen(word);
        if ((size_t)(end - cur) < n) return false;
        return std::memcmp(cur, word, n) == 0;
    }

    bool ParseValue(Json* item);
    bool ParseString(Json* item, char** out);
    bool ParseNumber(Json* item);
    bool ParseList(Json* item, int type, char close, bool named);
    bool ParseArray(Json* item);
    bool ParseObject(Json* item);
};

Json* NewItem() {
    return SK_NEW(Json);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads the four hex digits after "\u" at p (p points at the backslash). -1 when truncated or
// not hexadecimal.
int ReadEscapeCode(const char* p, const char* end) {
    // All six bytes must lie before end.
    if (end - p < 6 || p[0] != '\\' || p[1] != 'u') return -1;
    int code = 0;
    for (int i = 2; i < 6; ++i) {
        int d = HexDigit(p[i]);
        if (d < 0) return -1;
        code = code * 16 + d;
    }
    return code;
}

// Writes 1 to 4 bytes by code range; e.g. 0xE9 gives C3 A9 and 0x20AC gives E2 82 AC.
char* PutUtf8(char* out, unsigned code) {
    if (code < 0x80) {
        *out++ = (char)code;
    } else if (code < 0x800) {
        *out++ = (char)(0xC0 | (code >> 6));
        *out++ = (char)(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = (char)(0xE0 | (code >> 12));
        *out++ = (char)(0x80 | ((code >> 6) & 0x3F));
        *out++ = (char)(0x80 | (code & 0x3F));
    } else {
        *out++ = (char)(0xF0 | (code >> 18));
        *out++ = (char)(0x80 | ((code >> 12) & 0x3F));
        *out++ = (char)(0x80 | ((code >> 6) & 0x3F));
        *out++ = (char)(0x80 | (code & 0x3F));
    }
    return out;
}

bool Parser::ParseString(Json* item, char** out) {
    (void)item;
    if (cur >= end || *cur != '"') return Fail(cur);
    const char* start = cur + 1;
    // Count the raw length first; a backslash takes the next byte with it, so a backslash as
    // the very last byte is a broken escape.
    const char* p = start;
    // Stops at the first unescaped quote or at end. An unterminated string takes the rest of the
    // buffer, and cur then stays at end.
    while (p < end && *p != '"') {
        if (*p == '\\') {
            if (p + 1 >= end) return Fail(p);
            ++p;
        }
        ++p;
    }
    // Decoded text is never longer than the raw text (6 raw bytes give at most 3 UTF-8 bytes,
    // 12 give 4).
    size_t rawLength = (size_t)(p - start);
    // One extra byte holds the terminator.
    char* text = SK_MALLOC(char, rawLength + 1);
    if (!text) return Fail(cur);
    char* o = text;
    const char* q = start;
    while (q < p) {
        if (*q != '\\') {
            *o++ = *q++;
            continue;
        }
        char c = q[1];
        switch (c) {
        case 'b': *o++ = '\b'; q += 2; break;
        case 'f': *o++ = '\f'; q += 2; break;
        case 'n': *o++ = '\n'; q += 2; break;
        case 'r': *o++ = '\r'; q += 2; break;
        case 't': *o++ = '\t'; q += 2; break;
        case 'u': {
            // Bounded by p, the end of the raw text, so an escape cannot run into the closing
            // quote.
            int code = ReadEscapeCode(q, p);
            if (code < 0) {
                SK_FREE(text);
                return Fail(q);
            }
            q += 6;
            if ((code >= 0xDC00 && code <= 0xDFFF) || code == 0) break;  // nothing for these
            if (code >= 0xD800 && code <= 0xDBFF) {
                int low = -1;
                if (p - q >= 2 && q[0] == '\\' && q[1] == 'u') {
                    low = ReadEscapeCode(q, p);
                    if (low < 0) {
                        SK_FREE(text);
                        return Fail(q);
                    }
                }
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    q += 6;
                    // E.g. D83D followed by DE00 gives 0x10000 + (0x3D << 10 | 0x200) = 0x1F600,
                    // written as 4 bytes.
                    unsigned pair = 0x10000u + ((((unsigned)code & 0x3FF) << 10) | ((unsigned)low & 0x3FF));
                    o = PutUtf8(o, pair);
                }
                // A high surrogate without its low half produces nothing.
                break;
            }
            o = PutUtf8(o, (unsigned)code);
            break;
        }
        default: *o++ = c; q += 2; break;
        }
    }
    *o = 0;
    *out = text;
    cur = p < end ? p + 1 : p;  // the closing quote, when there is one
    return true;
}

bool Parser::ParseNumber(Json* item) {
    const char* start = cur;
    double value = 0;
    // The parse stays within end; a '-' with no number after it consumes nothing and fails.
    auto result = std::from_chars(start, end, value, std::chars_format::general);
    if (result.ptr == start) return Fail(start);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: saturate, or flush to zero when the exponent is
        // negative.
        bool negativeExponent = false;
        for (const char* s = start; s < result.ptr; ++s) {
            // E.g. 1e-500 flushes to 0, and -1e500 saturates to -infinity.
            if ((*s == 'e' || *s == 'E') && s + 1 < result.ptr && s[1] == '-') negativeExponent = true;
        }
        double magnitude = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
        value = *start == '-' ? -magnitude : magnitude;
    }
    cur = result.ptr;
    float f;
    // Values outside float range become infinities here instead of being cast; e.g. 1e39 gives
    // +infinity.
    if (std::isnan(value)) {
        f = std::numeric_limits<float>::quiet_NaN();
    } else if (value > std::numeric_limits<float>::max()) {
        f = std::numeric_limits<float>::infinity();
    } else if (value < -std::numeric_limits<float>::max()) {
        f = -std::numeric_limits<float>::infinity();
    } else {
        f = (float)value;
    }
    item->valueFloat = f;
    // Truncate toward zero, saturating to the int range instead of overflowing.
    if (std::isnan(f)) {
        item->valueInt = 0;
    } else if (f >= 2147483647.0f) {
        item->valueInt = std::numeric_limits<int>::max();
    } else if (f <= -2147483648.0f) {
        item->valueInt = std::numeric_limits<int>::min();
    } else {
        item->valueInt = (int)f;
    }
    item->type = Json_Number;
    return true;
}

// Arrays and objects: items separated by ',' up to `close`; objects name each item first.
bool Parser::ParseList(Json* item, int type, char close, bool named) {
    // The type is set before any child is read, so a failed list is still a typed node that the
    // caller frees.
    item->type = type;
    ++cur;  // '[' or '{'
    SkipSpace();
    if (cur < end && *cur == close) {
        ++cur;
        return true;
    }
    Json* last = nullptr;
    for (;;) {
        // Each child is linked before it is parsed, so a child that fails is still reachable from
        // the root and is freed with it.
        Json* child = NewItem();
        if (!child) return Fail(cur);
        if (last) last->next = child; else item->child = child;
        last = child;
        ++item->size;
        SkipSpace();
        if (named) {
            // A member name must be a quoted string and is stored in decoded form.
            if (!ParseString(child, &child->name)) return false;
            SkipSpace();
            if (cur >= end || *cur != ':') return Fail(cur);
            ++cur;
            SkipSpace();
        }
        if (!ParseValue(child)) return false;
        SkipSpace();
        if (cur < end && *cur == ',') {
            ++cur;
            continue;
        }
        if (cur < end && *cur == close) {
            ++cur;
            return true;
        }
        // Anything else, end of input included, is an error. A trailing comma also fails, because
        // the next ParseValue sees the close byte.
        return Fail(cur);
    }
}

bool Parser::ParseArray(Json* item) { return ParseList(item, Json_Array, ']', false); }

bool Parser::ParseObject(Json* item) { return ParseList(item, Json_Object, '}', true); }

bool Parser::ParseValue(Json* item) {
    if (cur >= end) return Fail(cur);
    switch (*cur) {
    case 'f':
        if (!Matches("false")) return Fail(cur);
        item->type = Json_False;
        cur += 5;
        return true;
    case 'n':
        if (!Matches("null")) return Fail(cur);
        item->type = Json_NULL;
        cur += 4;
        return true;
    case 't':
        if (!Matches("true")) return Fail(cur);
        item->type = Json_True;
        // valueInt is 1 only for true; false and null keep the zero fill.
        item->valueInt = 1;
        cur += 4;
        return true;
    case '"':
        item->type = Json_String;
        return ParseString(item, &item->valueString);
    case '[':
    case '{': {
        // Depth counts only open arrays and objects. With JSON_MAX_DEPTH of them open, the next
        // one fails.
        if (depth >= JSON_MAX_DEPTH) return Fail(cur);
        ++depth;
        bool ok = *cur == '[' ? ParseArray(item) : ParseObject(item);
        --depth;
        return ok;
    }
    default:
        if (*cur == '-' || (*cur >= '0' && *cur <= '9')) return ParseNumber(item);
        return Fail(cur);
    }
}

// Only ASCII letters are folded. The names are equal only when both end at the same point.
bool NamesEqualIgnoringCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char ca = (unsigned char)*a, cb = (unsigned char)*b;
        if (ca >= 'A' && ca <= 'Z') ca = (unsigned char)(ca + 32);
        if (cb >= 'A' && cb <= 'Z') cb = (unsigned char)(cb + 32);
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

}  // namespace

Json* Json_createWithLength(const char* text, int length) {
    g_errorPos = nullptr;
    g_errorBase = text;
    // The error state is reset first, so a null text or a negative length reports no position
    // (offset -1).
    if (!text || length < 0) return nullptr;
    Json* root = NewItem();
    if (!root) return nullptr;
    Parser parser{text, text + length, 0};
    parser.SkipSpace();
    if (!parser.ParseValue(root)) {
        // If no Fail recorded a position, the parser's stopping point is used.
        if (!g_errorPos) g_errorPos = parser.cur;
        Json_dispose(root);
        return nullptr;
    }
    return root;
}

Json* Json_create(const char* text) {
    if (!text) {
        g_errorPos = nullptr;
        g_errorBase = nullptr;
        return nullptr;
    }
    size_t length = std::strlen(text);
    // Lengths beyond the int range are refused, with the start of the text as the error position
    // (offset 0).
    if (length > (size_t)std::numeric_limits<int>::max()) {
        g_errorPos = text;
        g_errorBase = text;
        return nullptr;
    }
    return Json_createWithLength(text, (int)length);
}

void Json_dispose(Json* node) {
    // Siblings iteratively, children recursively: the depth limit bounds the recursion.
    while (node) {
        Json* next = node->next;
        if (node->child) Json_dispose(node->child);
        SK_FREE(node->valueString);
        SK_FREE(node->name);
        SK_FREE(node);
        node = next;
    }
}

Json* Json_getItem(Json* object, const char* name) {
    if (!object) return nullptr;
    for (Json* c = object->child; c; c = c->next) {
        if (!name) {
            if (!c->name) return c;
        } else if (c->name && NamesEqualIgnoringCase(c->name, name)) {
            return c;
        }
    }
    return nullptr;
}

const char* Json_getString(Json* object, const char* name, const char* defaultValue) {
    Json* item = Json_getItem(object, name);
    // A matching member that is not a string gives its null valueString, not the default.
    return item ? item->valueString : defaultValue;
}

float Json_getFloat(Json* object, const char* name, float defaultValue) {
    Json* item = Json_getItem(object, name);
    // A matching member that is not a number gives its zero-filled valueFloat, not the default.
    return item ? item->valueFloat : defaultValue;
}

int Json_getInt(Json* object, const char* name, int defaultValue) {
    Json* item = Json_getItem(object, name);
    // Same rule as the float getter, except that true gives 1.
    return item ? item->valueInt : defaultValue;
}

const char* Json_getError(void) {
    return g_errorPos;
}

int Json_getErrorOffset(void) {
    if (!g_errorPos || !g_errorBase) return -1;
    // A byte count from the text's start; e.g. failing on the 'x' of "[1,x]" gives 3.
    return (int)(g_errorPos - g_errorBase);
}
