// Small JSON tree parser used by the skeleton reader. It is deliberately separate from the
// general-purpose JSON library of the engine: the runtime must build on its own.
#pragma once

#define Json_False 0
#define Json_True 1
#define Json_NULL 2
#define Json_Number 3
#define Json_String 4
#define Json_Array 5
#define Json_Object 6

// Deeper documents are rejected; skeleton files nest about seven levels.
#define JSON_MAX_DEPTH 256

struct Json {
    Json* next;         // next sibling
    Json* child;        // first child of an array or object
    int type;
    int size;           // children of an array or object
    char* valueString;  // strings only (owned)
    int valueInt;
    float valueFloat;
    char* name;         // key of an object member (owned)
};

// Parses NUL-terminated text. Returns null for a null text or a parse error; the error position
// then points into `text`. Text after the root value is ignored.
Json* Json_create(const char* text);
// The same over `length` bytes; never reads past them.
Json* Json_createWithLength(const char* text, int length);
// Frees the node, its following siblings and all their children.
void Json_dispose(Json* node);

// First child whose name equals `name` ignoring ASCII case; a null name matches only an unnamed
// child. Null when absent or when `object` is null.
Json* Json_getItem(Json* object, const char* name);
const char* Json_getString(Json* object, const char* name, const char* defaultValue);
float Json_getFloat(Json* object, const char* name, float defaultValue);
int Json_getInt(Json* object, const char* name, int defaultValue);

// Where the last Json_create failed (a pointer into its text), or null after a success.
const char* Json_getError(void);
// The same as a byte offset from the start of the text, or -1.
int Json_getErrorOffset(void);
