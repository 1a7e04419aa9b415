// Growable arrays. When an add or a set-size finds the capacity too small, the capacity becomes
// max(8, (int)(needed size * 1.75)) and the items are reallocated.
//
// SK_ARRAY_DECLARE(name, itemType) declares the record and its operations; SK_ARRAY_IMPLEMENT in
// one .cpp defines them. Other units may make their own arrays this way (e.g. track entries).
#pragma once

#include "skeletal/Extension.h"

// size counts the items in use and capacity counts the allocated slots. ensureCapacity grows to
// exactly the requested capacity, without the 1.75 rule. setSize does not write the slots it adds.
// removeAt ignores an out-of-range index and shifts later items down, so order is kept. contains
// compares with ==, so pointer items match by identity. pop and peek do not check size, so they
// may be called only when size > 0. clear keeps the storage.
#define SK_ARRAY_DECLARE(name, itemType)                                                        \
    struct name {                                                                               \
        int size;                                                                               \
        int capacity;                                                                           \
        itemType* items;                                                                        \
    };                                                                                          \
    typedef struct name name;                                                                   \
    name* name##_create(int initialCapacity);                                                   \
    void name##_dispose(name* self);                                                            \
    void name##_clear(name* self);                                                              \
    name* name##_setSize(name* self, int newSize);                                              \
    void name##_ensureCapacity(name* self, int newCapacity);                                    \
    void name##_add(name* self, itemType value);                                                \
    void name##_addAll(name* self, name* other);                                                \
    void name##_addAllValues(name* self, itemType const* values, int offset, int count);        \
    void name##_removeAt(name* self, int index);                                                \
    int name##_contains(name* self, itemType value);                                            \
    itemType name##_pop(name* self);                                                            \
    itemType name##_peek(name* self);

// Growth traced: a needed size of 1 gives 1.75, truncated to 1 and raised to 8. A needed size of 9
// gives 15. A full add at size 8 grows capacity to 14. create with an initial capacity of 0 or
// less leaves items null and capacity 0, so the first add allocates 8 slots. setSize clamps a
// negative size to 0. addAllValues copies count items starting at values[offset] and does nothing
// when count <= 0. dispose accepts null.
#define SK_ARRAY_IMPLEMENT(name, itemType)                                                      \
    static int name##_grownCapacity(int needed) {                                               \
        int grown = (int)((float)needed * 1.75f);                                               \
        return grown < 8 ? 8 : grown;                                                           \
    }                                                                                           \
    name* name##_create(int initialCapacity) {                                                  \
        name* self = SK_NEW(name);                                                              \
        self->capacity = initialCapacity > 0 ? initialCapacity : 0;                             \
        self->items = self->capacity ? SK_CALLOC(itemType, self->capacity) : nullptr;          \
        return self;                                                                            \
    }                                                                                           \
    void name##_dispose(name* self) {                                                           \
        if (!self) return;                                                                      \
        SK_FREE(self->items);                                                                   \
        SK_FREE(self);                                                                          \
    }                                                                                           \
    void name##_clear(name* self) { self->size = 0; }                                           \
    name* name##_setSize(name* self, int newSize) {                                             \
        if (newSize < 0) newSize = 0;                                                           \
        if (self->capacity < newSize) {                                                         \
            self->capacity = name##_grownCapacity(newSize);                                     \
            self->items = SK_REALLOC(self->items, itemType, self->capacity);                    \
        }                                                                                       \
        self->size = newSize;                                                                   \
        return self;                                                                            \
    }                                                                                           \
    void name##_ensureCapacity(name* self, int newCapacity) {                                   \
        if (self->capacity >= newCapacity) return;                                              \
        self->capacity = newCapacity;                                                           \
        self->items = SK_REALLOC(self->items, itemType, self->capacity);                        \
    }                                                                                           \
    void name##_add(name* self, itemType value) {                                               \
        if (self->size == self->capacity) {                                                     \
            self->capacity = name##_grownCapacity(self->size + 1);                              \
            self->items = SK_REALLOC(self->items, itemType, self->capacity);                    \
        }                                                                                       \
        self->items[self->size++] = value;                                                      \
    }                                                                                           \
    void name##_addAllValues(name* self, itemType const* values, int offset, int count) {       \
        if (count <= 0) return;                                                                 \
        int start = self->size;                                                                 \
        name##_setSize(self, start + count);                                                    \
        for (int i = 0; i < count; ++i) self->items[start + i] = values[offset + i];            \
    }                                                                                           \
    void name##_addAll(name* self, name* other) {                                               \
        name##_addAllValues(self, other->items, 0, other->size);                                \
    }                                                                                           \
    void name##_removeAt(name* self, int index) {                                               \
        if (index < 0 || index >= self->size) return;                                           \
        for (int i = index; i < self->size - 1; ++i) self->items[i] = self->items[i + 1];      \
        self->size--;                                                                           \
    }                                                                                           \
    int name##_contains(name* self, itemType value) {                                           \
        for (int i = 0; i < self->size; ++i)                                                    \
            if (self->items[i] == value) return 1;                                              \
        return 0;                                                                               \
    }                                                                                           \
    itemType name##_pop(name* self) { return self->items[--self->size]; }                       \
    itemType name##_peek(name* self) { return self->items[self->size - 1]; }

// These are the array kinds that Array.cpp implements. Other units declare and implement their own
// kinds with the same two macros.
SK_ARRAY_DECLARE(skFloatArray, float)
SK_ARRAY_DECLARE(skIntArray, int)
SK_ARRAY_DECLARE(skShortArray, short)
SK_ARRAY_DECLARE(skUnsignedShortArray, unsigned short)
SK_ARRAY_DECLARE(skArrayFloatArray, skFloatArray*)
SK_ARRAY_DECLARE(skArrayShortArray, skShortArray*)
