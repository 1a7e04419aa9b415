// Skeleton JSON reader: the document sections in reading order (skeleton, bones, slots, IK,
// transform and path constraints, skins with attachments, linked meshes, events); animations are
// in SkeletonJsonAnimation.cpp.
//
// Values from the file that index into other arrays (bone indices of weighted vertices, triangle
// indices, vertex counts) are checked here so that nothing later reads or writes out of range.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\SkeletonJson"
#include "skeletal/SkeletonJson.h"

#include "skeletal/Array.h"
#include "skeletal/AtlasAttachmentLoader.h"
#include "skeletal/BoundingBoxAttachment.h"
#include "skeletal/ClippingAttachment.h"
#include "skeletal/Extension.h"
#include "skeletal/MeshAttachment.h"
#include "skeletal/PathAttachment.h"
#include "skeletal/RegionAttachment.h"
#include "skeletal/SkeletonJsonInternal.h"

#include <cstring>

namespace {

// More vertices than this in one attachment can only come from a broken file.
const int kMaxVertexCount = 1 << 20;

// Maps null to an empty string, so `strcmp`, `strlen` and the name searches below never receive a
// null pointer.
const char* OrEmpty(const char* text) {
    return text ? text : "";
}

// A name that other records are found by: never null, so lookups need no null checks.
const char* NameOf(Json* map, const char* key) {
    // A record without the key gets an empty name rather than null, so later name searches can
    // compare it like any other.
    return OrEmpty(Json_getString(map, key, ""));
}

// Both letter cases are accepted, so "FF" and "ff" give the same digit values.
bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Only called after `IsHex` has accepted the character, so the last branch can assume 'A' to 'F';
// for example 'c' gives 12 and 'C' gives 12.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// Each channel comes from its own hex pair through `_skSkeletonJson_toColor`; with `withAlpha`
// false the existing alpha is left untouched. For example "ff8000ff" gives r=1, g=128/255≈0.502,
// b=0, a=1.
void SetColorFromText(skColor* color, const char* text, bool withAlpha) {
    color->r = _skSkeletonJson_toColor(text, 0);
    color->g = _skSkeletonJson_toColor(text, 1);
    color->b = _skSkeletonJson_toColor(text, 2);
    if (withAlpha) color->a = _skSkeletonJson_toColor(text, 3);
}

// Sizes the array to the number of JSON children and zeroes the count. Callers store each new
// element at `count` and then increment it, so if reading stops partway the count always matches
// the filled prefix. A missing or empty section gives a null array and a count of 0.
template <typename T>
T** AllocArray(Json* map, int* count) {
    *count = 0;
    int size = map ? map->size : 0;
    return size > 0 ? SK_CALLOC(T*, size) : nullptr;
}

// Holds the reader, the parsed tree and the skeleton data being built. Each `Read*` method fills
// one section and returns false after recording an error. `skSkeletonJson_readSkeletonData` chains
// them with `&&` in an order where every section only looks up records from sections already read.
struct Reader {
    skSkeletonJson* self;
    Json* root;
    skSkeletonData* data;

    // Passes a null root so the tree is not disposed here; `readSkeletonData` disposes it once,
    // after the whole chain. Returning false lets callers write `return Fail(...)`.
    bool Fail(const char* prefix, const char* detail) {
        skSkeletonJson_setError(self, nullptr, prefix, OrEmpty(detail));
        return false;
    }

    bool ReadSkeleton();
    bool ReadBones();
    bool ReadSlots();
    bool ReadIk();
    bool ReadTransform();
    bool ReadPaths();
    bool ReadSkins();
    bool ReadAttachment(skSkin* skin, int slotIndex, Json* attachmentMap);
    bool ReadVertices(Json* attachmentMap, skVertexAttachment* attachment, int verticesLength);
    bool ReadMesh(skMeshAttachment* mesh, Json* map, bool* linked, const char* skinName, int slotIndex);
    bool ResolveLinkedMeshes();
    bool ReadEvents();
    bool ReadAnimations();

    // Resolves a JSON list of bone names against the bones already read. On an unknown name it
    // fails, and the array then holds only the bones resolved so far, with `count` matching them.
    // A missing list gives a null array, a count of 0 and success.
    bool FindBones(Json* bonesMap, skBoneData*** bones, int* count, const char* errorPrefix) {
        *bones = AllocArray<skBoneData>(bonesMap, count);
        if (!bonesMap) return true;
        for (Json* b = bonesMap->child; b; b = b->next) {
            skBoneData* bone = skSkeletonData_findBone(data, OrEmpty(b->valueString));
            if (!bone) return Fail(errorPrefix, b->valueString);
            (*bones)[(*count)++] = bone;
        }
        return true;
    }
};

// A file without a "skeleton" section keeps the values set by `skSkeletonData_create` and still
// succeeds. Unlike bone positions, width and height are not multiplied by `self->scale`.
bool Reader::ReadSkeleton() {
    Json* skeleton = Json_getItem(root, "skeleton");
    if (!skeleton) return true;
    data->hash = SK_STRDUP(Json_getString(skeleton, "hash", nullptr));
    data->version = SK_STRDUP(Json_getString(skeleton, "version", nullptr));
    data->width = Json_getFloat(skeleton, "width", 0);
    data->height = Json_getFloat(skeleton, "height", 0);
    return true;
}

bool Reader::ReadBones() {
    Json* bones = Json_getItem(root, "bones");
    // Allocated before the loop so that the parent lookup below searches only the bones stored so
    // far.
    data->bones = AllocArray<skBoneData>(bones, &data->bonesCount);
    if (!bones) return true;
    const float scale = self->scale;
    // The position of each name is cast directly to `skTransformMode`, so this order must match
    // the enum's values.
    static const char* const kModes[] = {"normal", "onlyTranslation", "noRotationOrReflection", "noScale",
                                         "noScaleOrReflection"};
    for (Json* boneMap = bones->child; boneMap; boneMap = boneMap->next) {
        skBoneData* parent = nullptr;
        // A bone without "parent" becomes a root bone with a null parent.
        const char* parentName = Json_getString(boneMap, "parent", nullptr);
        if (parentName) {
            // Only bones already read count: a parent must come before its children.
            parent = skSkeletonData_findBone(data, parentName);
            if (!parent) return Fail("Parent bone not found: ", parentName);
        }
        // The index given is the bone's position in `data->bones`, so a bone index and an array
        // index are the same number.
        skBoneData* bone = skBoneData_create(data->bonesCount, NameOf(boneMap, "name"), parent);
        data->bones[data->bonesCount++] = bone;
        // Only lengths and positions are distances and take the scale; rotation, scale and shear
        // stay as read. With a scale of 0.5, an x of 100 becomes 50.
        bone->length = Json_getFloat(boneMap, "length", 0) * scale;
        bone->x = Json_getFloat(boneMap, "x", 0) * scale;
        bone->y = Json_getFloat(boneMap, "y", 0) * scale;
        bone->rotation = Json_getFloat(boneMap, "rotation", 0);
        bone->scaleX = Json_getFloat(boneMap, "scaleX", 1);
        bone->scaleY = Json_getFloat(boneMap, "scaleY", 1);
        bone->shearX = Json_getFloat(boneMap, "shearX", 0);
        bone->shearY = Json_getFloat(boneMap, "shearY", 0);
        // The loop only overwrites the mode on an exact match, so an unknown string falls back to
        // normal.
        const char* mode = OrEmpty(Json_getString(boneMap, "transform", "normal"));
        bone->transformMode = SP_TRANSFORMMODE_NORMAL;
        for (int i = 0; i < 5; ++i) {
            if (std::strcmp(mode, kModes[i]) == 0) bone->transformMode = (skTransformMode)i;
        }
    }
    return true;
}

bool Reader::ReadSlots() {
    Json* slots = Json_getItem(root, "slots");
    // Slots are read after all bones, so every bone a slot names can be found.
    data->slots = AllocArray<skSlotData>(slots, &data->slotsCount);
    if (!slots) return true;
    for (Json* slotMap = slots->child; slotMap; slotMap = slotMap->next) {
        const char* boneName = Json_getString(slotMap, "bone", nullptr);
        // A missing "bone" is searched as an empty name; `Fail` turns the null detail into an
        // empty string.
        skBoneData* bone = skSkeletonData_findBone(data, OrEmpty(boneName));
        if (!bone) return Fail("Slot bone not found: ", boneName);
        // As with bones, the slot index is its position in `data->slots`.
        skSlotData* slot = skSlotData_create(data->slotsCount, NameOf(slotMap, "name"), bone);
        data->slots[data->slotsCount++] = slot;

        // Without "color", the slot keeps the color it received when it was created.
        const char* color = Json_getString(slotMap, "color", nullptr);
        if (color) SetColorFromText(&slot->color, color, true);
        Json* dark = Json_getItem(slotMap, "dark");
        // The dark color is allocated only when present, and only RGB is read, so its alpha keeps
        // the value from `skColor_create`.
        if (dark) {
            slot->darkColor = skColor_create();
            SetColorFromText(slot->darkColor, OrEmpty(dark->valueString), false);
        }
        Json* attachment = Json_getItem(slotMap, "attachment");
        if (attachment) skSlotData_setAttachmentName(slot, attachment->valueString);

        // A missing or unrecognized blend name leaves the slot in normal mode.
        const char* blend = OrEmpty(Json_getString(slotMap, "blend", nullptr));
        if (std::strcmp(blend, "additive") == 0) slot->blendMode = SP_BLEND_MODE_ADDITIVE;
        else if (std::strcmp(blend, "multiply") == 0) slot->blendMode = SP_BLEND_MODE_MULTIPLY;
        else if (std::strcmp(blend, "screen") == 0) slot->blendMode = SP_BLEND_MODE_SCREEN;
        else slot->blendMode = SP_BLEND_MODE_NORMAL;
    }
    return true;
}

bool Reader::ReadIk() {
    Json* ik = Json_getItem(root, "ik");
    data->ikConstraints = AllocArray<skIkConstraintData>(ik, &data->ikConstraintsCount);
    if (!ik) return true;
    for (Json* map = ik->child; map; map = map->next) {
        // The constraint is stored before its bones are resolved, so a failure below still leaves
        // it counted and reachable for dispose.
        skIkConstraintData* constraint = skIkConstraintData_create(NameOf(map, "name"));
        data->ikConstraints[data->ikConstraintsCount++] = constraint;
        constraint->order = Json_getInt(map, "order", 0);
        if (!FindBones(Json_getItem(map, "bones"), &constraint->bones, &constraint->bonesCount, "IK bone not found: "))
            return false;
        const char* targetName = Json_getString(map, "target", nullptr);
        constraint->target = skSkeletonData_findBone(data, OrEmpty(targetName));
        if (!constraint->target) return Fail("Target bone not found: ", targetName);
        // A missing key or any nonzero value gives 1, and zero gives -1.
        constraint->bendDirection = Json_getInt(map, "bendPositive", 1) ? 1 : -1;
        constraint->mix = Json_getFloat(map, "mix", 1);
    }
    return true;
}

bool Reader::ReadTransform() {
    Json* transform = Json_getItem(root, "transform");
    data->transformConstraints = AllocArray<skTransformConstraintData>(transform, &data->transformConstraintsCount);
    if (!transform) return true;
    const float scale = self->scale;
    for (Json* map = transform->child; map; map = map->next) {
        skTransformConstraintData* constraint = skTransformConstraintData_create(NameOf(map, "name"));
        data->transformConstraints[data->transformConstraintsCount++] = constraint;
        constraint->order = Json_getInt(map, "order", 0);
        if (!FindBones(Json_getItem(map, "bones"), &constraint->bones, &constraint->bonesCount,
                       "Transform bone not found: "))
            return false;
        const char* targetName = Json_getString(map, "target", nullptr);
        constraint->target = skSkeletonData_findBone(data, OrEmpty(targetName));
        if (!constraint->target) return Fail("Target bone not found: ", targetName);
        constraint->local = Json_getInt(map, "local", 0);
        constraint->relative = Json_getInt(map, "relative", 0);
        // Only the x and y offsets are multiplied by the scale; the rotation, scale and shear
        // offsets, and the mix values (which default to 1), are kept as read.
        constraint->offsetRotation = Json_getFloat(map, "rotation", 0);
        constraint->offsetX = Json_getFloat(map, "x", 0) * scale;
        constraint->offsetY = Json_getFloat(map, "y", 0) * scale;
        constraint->offsetScaleX = Json_getFloat(map, "scaleX", 0);
        constraint->offsetScaleY = Json_getFloat(map, "scaleY", 0);
        constraint->offsetShearY = Json_getFloat(map, "shearY", 0);
        constraint->rotateMix = Json_getFloat(map, "rotateMix", 1);
        constraint->translateMix = Json_getFloat(map, "translateMix", 1);
        constraint->scaleMix = Json_getFloat(map, "scaleMix", 1);
        constraint->shearMix = Json_getFloat(map, "shearMix", 1);
    }
    return true;
}

bool Reader::ReadPaths() {
    Json* paths = Json_getItem(root, "paths");
    data->pathConstraints = AllocArray<skPathConstraintData>(paths, &data->pathConstraintsCount);
    if (!paths) return true;
    const float scale = self->scale;
    for (Json* map = paths->child; map; map = map->next) {
        skPathConstraintData* constraint = skPathConstraintData_create(NameOf(map, "name"));
        data->pathConstraints[data->pathConstraintsCount++] = constraint;
        constraint->order = Json_getInt(map, "order", 0);
        if (!FindBones(Json_getItem(map, "bones"), &constraint->bones, &constraint->bonesCount, "Path bone not found: "))
            return false;
        const char* targetName = Json_getString(map, "target", nullptr);
        // Unlike IK and transform constraints, a path constraint targets a slot rather than a
        // bone.
        constraint->target = skSkeletonData_findSlot(data, OrEmpty(targetName));
        if (!constraint->target) return Fail("Target slot not found: ", targetName);

        // Only the exact string "percent" selects percent mode, so any other value, even a
        // misspelling, selects fixed. Spacing and rotate modes below fall back to length and
        // tangent in the same way.
        const char* position = OrEmpty(Json_getString(map, "positionMode", "percent"));
        constraint->positionMode = std::strcmp(position, "percent") == 0 ? SP_POSITION_MODE_PERCENT : SP_POSITION_MODE_FIXED;
        const char* spacing = OrEmpty(Json_getString(map, "spacingMode", "length"));
        constraint->spacingMode = std::strcmp(spacing, "fixed") == 0     ? SP_SPACING_MODE_FIXED
                                  : std::strcmp(spacing, "percent") == 0 ? SP_SPACING_MODE_PERCENT
                                                                         : SP_SPACING_MODE_LENGTH;
        const char* rotate = OrEmpty(Json_getString(map, "rotateMode", "tangent"));
        constraint->rotateMode = std::strcmp(rotate, "chain") == 0        ? SP_ROTATE_MODE_CHAIN
                                 : std::strcmp(rotate, "chainScale") == 0 ? SP_ROTATE_MODE_CHAIN_SCALE
                                                                          : SP_ROTATE_MODE_TANGENT;
        constraint->offsetRotation = Json_getFloat(map, "rotation", 0);
        constraint->position = Json_getFloat(map, "position", 0);
        // The scale is applied to position only in fixed mode, and to spacing only in length and
        // fixed modes; percent values are kept as read.
        if (constraint->positionMode == SP_POSITION_MODE_FIXED) constraint->position *= scale;
        constraint->spacing = Json_getFloat(map, "spacing", 0);
        if (constraint->spacingMode == SP_SPACING_MODE_LENGTH || constraint->spacingMode == SP_SPACING_MODE_FIXED)
            constraint->spacing *= scale;
        constraint->rotateMix = Json_getFloat(map, "rotateMix", 1);
        constraint->translateMix = Json_getFloat(map, "translateMix", 1);
    }
    return true;
}

// `verticesLength` is the float count the attachment would have unweighted, at two per vertex. A
// "vertices" list of exactly that size is read as plain x, y pairs; any other size is read as
// weighted data. `PolygonFloats` returns -1 for an out-of-range count, and the bound check here
// rejects it.
bool Reader::ReadVertices(Json* attachmentMap, skVertexAttachment* attachment, int verticesLength) {
    const char* name = attachment->super.name;
    if (verticesLength < 0 || verticesLength > 2 * kMaxVertexCount) return Fail("Invalid vertices: ", name);
    attachment->worldVerticesLength = verticesLength;
    Json* entry = Json_getItem(attachmentMap, "vertices");
    int entrySize = entry ? entry->size : 0;
    const float scale = self->scale;

    if (entrySize == verticesLength) {
        // An empty attachment keeps null vertices and a `verticesCount` of 0.
        if (verticesLength == 0) return true;
        float* vertices = SK_MALLOC(float, verticesLength);
        int i = 0;
        // Each float is multiplied by the scale only when the scale differs from 1.
        for (Json* v = entry->child; v; v = v->next) vertices[i++] = scale != 1 ? v->valueFloat * scale : v->valueFloat;
        attachment->verticesCount = verticesLength;
        attachment->vertices = vertices;
        return true;
    }

    // Weighted: per vertex a bone count n, then n entries of (bone index, x, y, weight). The run
    // must give exactly one group per vertex, and every bone index must name a bone.
    skIntArray* bones = skIntArray_create(16);
    skFloatArray* weights = skFloatArray_create(16);
    // For example, 6 floats mean 3 vertices, so the weighted run must contain exactly 3 groups.
    int vertexCount = verticesLength >> 1;
    int groups = 0;
    bool ok = true;
    Json* v = entry ? entry->child : nullptr;
    while (v && ok) {
        int boneCount = v->valueInt;
        v = v->next;
        // A negative bone count, or a group beyond the last vertex, is rejected before anything is
        // added for it.
        if (boneCount < 0 || groups >= vertexCount) {
            ok = false;
            break;
        }
        ++groups;
        skIntArray_add(bones, boneCount);
        for (int i = 0; i < boneCount && ok; ++i) {
            Json* boneIndex = v;
            Json* x = boneIndex ? boneIndex->next : nullptr;
            Json* y = x ? x->next : nullptr;
            Json* weight = y ? y->next : nullptr;
            // All four values of an entry must exist; a missing weight means the list ended
            // partway through an entry. The bone index is checked against `bonesCount`, which is
            // final because bones are read first. For example, [2, 0, 10, 5, 0.5, 3, 4, 1, 0.5]
            // adds 2, 0, 3 to bones and 10s, 5s, 0.5, 4s, 1s, 0.5 to weights, where s is the
            // scale.
            if (!weight || boneIndex->valueInt < 0 || boneIndex->valueInt >= data->bonesCount) {
                ok = false;
                break;
            }
            skIntArray_add(bones, boneIndex->valueInt);
            skFloatArray_add(weights, x->valueFloat * scale);
            skFloatArray_add(weights, y->valueFloat * scale);
            skFloatArray_add(weights, weight->valueFloat);
            v = weight->next;
        }
    }
    // Too few groups also fails. An odd length fails as well: 7 floats would give `vertexCount` 3
    // but cannot form x, y pairs.
    if (groups != vertexCount || (verticesLength & 1)) ok = false;
    if (ok) {
        attachment->bonesCount = bones->size;
        // The request never asks for zero elements, and the copy below uses the real size.
        attachment->bones = SK_MALLOC(int, bones->size > 0 ? bones->size : 1);
        std::memcpy(attachment->bones, bones->items, sizeof(int) * (size_t)bones->size);
        attachment->verticesCount = weights->size;
        attachment->vertices = SK_MALLOC(float, weights->size > 0 ? weights->size : 1);
        std::memcpy(attachment->vertices, weights->items, sizeof(float) * (size_t)weights->size);
    }
    // The temporary arrays are freed on both paths; the attachment only keeps its own copies.
    skIntArray_dispose(bones);
    skFloatArray_dispose(weights);
    return ok ? true : Fail("Invalid vertices: ", name);
}

// A mesh with "parent" is queued for later linking; otherwise its uvs, triangles, vertices, hull
// and edges are read now.
bool Reader::ReadMesh(skMeshAttachment* mesh, Json* map, bool* linked, const char* skinName, int slotIndex) {
    const float scale = self->scale;
    const char* color = Json_getString(map, "color", nullptr);
    if (color) SetColorFromText(&mesh->color, color, true);
    // Width and height default to 32 before scaling, the same as for regions.
    mesh->width = Json_getFloat(map, "width", 32) * scale;
    mesh->height = Json_getFloat(map, "height", 32) * scale;

    Json* parent = Json_getItem(map, "parent");
    // The parent mesh may sit in a skin that has not been read yet, so the link is queued and
    // resolved by `ResolveLinkedMeshes` after all skins exist. A linked mesh reads none of its own
    // uvs or vertices.
    if (parent) {
        *linked = true;
        mesh->inheritDeform = Json_getInt(map, "deform", 1);
        // The queue grows by doubling, starting at 8: 0 → 8 → 16 → 32 entries.
        if (self->linkedMeshCount == self->linkedMeshCapacity) {
            int capacity = self->linkedMeshCapacity * 2;
            if (capacity < 8) capacity = 8;
            self->linkedMeshes = SK_REALLOC(self->linkedMeshes, _skLinkedMesh, capacity);
            self->linkedMeshCapacity = capacity;
        }
        _skLinkedMesh* pending = &self->linkedMeshes[self->linkedMeshCount++];
        // The queue owns these copies, and `ClearLinkedMeshes` frees them.
        pending->parent = SK_STRDUP(OrEmpty(parent->valueString));
        // A null skin name means `ResolveLinkedMeshes` will look in the default skin.
        pending->skin = SK_STRDUP(Json_getString(map, "skin", nullptr));
        pending->slotIndex = slotIndex;
        pending->mesh = mesh;
        (void)skinName;
        return true;
    }

    const char* name = mesh->super.super.name;
    Json* uvs = Json_getItem(map, "uvs");
    int uvsCount = uvs ? uvs->size : 0;
    // Uvs come in pairs, and their count fixes how many vertices the mesh has.
    if (uvsCount & 1) return Fail("Invalid mesh: ", name);
    int vertexCount = uvsCount >> 1;

    Json* triangles = Json_getItem(map, "triangles");
    int trianglesCount = triangles ? triangles->size : 0;
    // Triangles come in threes, and each index must lie in [0, vertexCount). This keeps triangle
    // indices from reaching past the uv and vertex data.
    if (trianglesCount % 3 != 0) return Fail("Invalid mesh: ", name);
    if (trianglesCount > 0) {
        mesh->triangles = SK_MALLOC(unsigned short, trianglesCount);
        mesh->trianglesCount = trianglesCount;
        int i = 0;
        for (Json* t = triangles->child; t; t = t->next) {
            if (t->valueInt < 0 || t->valueInt >= vertexCount) return Fail("Invalid mesh: ", name);
            mesh->triangles[i++] = (unsigned short)t->valueInt;
        }
    }

    if (uvsCount > 0) {
        mesh->regionUVs = SK_MALLOC(float, uvsCount);
        int i = 0;
        for (Json* u = uvs->child; u; u = u->next) mesh->regionUVs[i++] = u->valueFloat;
    }
    // The uv float count is passed as `verticesLength`, because each vertex has one x, y pair
    // matching one uv pair.
    if (!ReadVertices(map, &mesh->super, uvsCount)) return false;
    // Called only after `regionUVs` is filled, since it is computed from them.
    skMeshAttachment_updateUVs(mesh);

    // Hull and edges are stored as read, with no range checks.
    mesh->hullLength = Json_getInt(map, "hull", 0);
    Json* edges = Json_getItem(map, "edges");
    if (edges && edges->size > 0) {
        mesh->edgesCount = edges->size;
        mesh->edges = SK_MALLOC(int, edges->size);
        int i = 0;
        for (Json* e = edges->child; e; e = e->next) mesh->edges[i++] = e->valueInt;
    }
    return true;
}

struct TypeName {
    const char* name;
    skAttachmentType type;
};
// Each "type" string from the file is matched exactly against this table to find its attachment
// type.
const TypeName kAttachmentTypes[] = {
    {"region", SP_ATTACHMENT_REGION},         {"mesh", SP_ATTACHMENT_MESH}, {"linkedmesh", SP_ATTACHMENT_LINKED_MESH},
    {"boundingbox", SP_ATTACHMENT_BOUNDING_BOX}, {"path", SP_ATTACHMENT_PATH}, {"clipping", SP_ATTACHMENT_CLIPPING},
};

// Vertex count of a polygon attachment as vertices floats; -1 when out of range.
int PolygonFloats(Json* map) {
    // For example, a "vertexCount" of 4 gives 8 floats.
    int vertexCount = Json_getInt(map, "vertexCount", 0);
    if (vertexCount < 0 || vertexCount > kMaxVertexCount) return -1;
    return vertexCount * 2;
}

// The name used as the skin key is the JSON key. The attachment's own name defaults to that key,
// and its path defaults to that name. For example, key "head" with neither "name" nor "path" uses
// "head" for all three.
bool Reader::ReadAttachment(skSkin* skin, int slotIndex, Json* attachmentMap) {
    const float scale = self->scale;
    const char* skinAttachmentName = OrEmpty(attachmentMap->name);
    const char* attachmentName = OrEmpty(Json_getString(attachmentMap, "name", skinAttachmentName));
    const char* path = OrEmpty(Json_getString(attachmentMap, "path", attachmentName));
    const char* typeName = OrEmpty(Json_getString(attachmentMap, "type", "region"));

    // Starts at -1 and changes only on a match, so an unknown type is reported with its string.
    int type = -1;
    for (const TypeName& t : kAttachmentTypes) {
        if (std::strcmp(typeName, t.name) == 0) type = t.type;
    }
    if (type < 0) return Fail("Unknown attachment type: ", typeName);

    skAttachmentLoader* loader = self->attachmentLoader;
    skAttachment* attachment =
        skAttachmentLoader_createAttachment(loader, skin, (skAttachmentType)type, attachmentName, path);
    // A null attachment is an error only when the loader set `error1`; otherwise the entry is
    // skipped and reading continues.
    if (!attachment) {
        if (loader->error1) {
            skSkeletonJson_setError(self, nullptr, loader->error1, OrEmpty(loader->error2));
            return false;
        }
        return true;  // the loader chose to skip it
    }

    bool ok = true;
    bool linked = false;
    switch (attachment->type) {
    case SP_ATTACHMENT_REGION: {
        skRegionAttachment* region = (skRegionAttachment*)attachment;
        region->path = SK_STRDUP(path);
        region->x = Json_getFloat(attachmentMap, "x", 0) * scale;
        region->y = Json_getFloat(attachmentMap, "y", 0) * scale;
        region->scaleX = Json_getFloat(attachmentMap, "scaleX", 1);
        region->scaleY = Json_getFloat(attachmentMap, "scaleY", 1);
        region->rotation = Json_getFloat(attachmentMap, "rotation", 0);
        region->width = Json_getFloat(attachmentMap, "width", 32) * scale;
        region->height = Json_getFloat(attachmentMap, "height", 32) * scale;
        const char* color = Json_getString(attachmentMap, "color", nullptr);
        if (color) SetColorFromText(&region->color, color, true);
        // The offset is computed only after every field it depends on has been set.
        skRegionAttachment_updateOffset(region);
        break;
    }
    case SP_ATTACHMENT_MESH:
    case SP_ATTACHMENT_LINKED_MESH: {
        skMeshAttachment* mesh = (skMeshAttachment*)attachment;
        mesh->path = SK_STRDUP(path);
        // `ReadMesh` sets `linked` when it queues the mesh for linking, which changes what happens
        // after the switch.
        ok = ReadMesh(mesh, attachmentMap, &linked, skin->name, slotIndex);
        break;
    }
    case SP_ATTACHMENT_BOUNDING_BOX: {
        ok = ReadVertices(attachmentMap, (skVertexAttachment*)attachment, PolygonFloats(attachmentMap));
        break;
    }
    case SP_ATTACHMENT_PATH: {
        skPathAttachment* pathAttachment = (skPathAttachment*)attachment;
        pathAttachment->closed = Json_getInt(attachmentMap, "closed", 0);
        pathAttachment->constantSpeed = Json_getInt(attachmentMap, "constantSpeed", 1);
        // Lengths are read only after the vertices succeed, and each length is multiplied by the
        // scale.
        ok = ReadVertices(attachmentMap, &pathAttachment->super, PolygonFloats(attachmentMap));
        Json* lengths = Json_getItem(attachmentMap, "lengths");
        if (ok && lengths && lengths->size > 0) {
            pathAttachment->lengthsLength = lengths->size;
            pathAttachment->lengths = SK_MALLOC(float, lengths->size);
            int i = 0;
            for (Json* l = lengths->child; l; l = l->next) pathAttachment->lengths[i++] = l->valueFloat * scale;
        }
        break;
    }
    case SP_ATTACHMENT_CLIPPING: {
        skClippingAttachment* clip = (skClippingAttachment*)attachment;
        const char* end = Json_getString(attachmentMap, "end", nullptr);
        // Unlike the other references in this reader, an end name that matches no slot does not
        // fail the read.
        if (end) clip->endSlot = skSkeletonData_findSlot(data, end);
        ok = ReadVertices(attachmentMap, &clip->super, PolygonFloats(attachmentMap));
        break;
    }
    default:
        break;
    }
    if (!ok) {
        // A pending linked mesh is dropped with it.
        if (linked) --self->linkedMeshCount;
        // A failed attachment is disposed here and never added to the skin.
        skAttachment_dispose(attachment);
        return false;
    }
    // The attachment is stored under the JSON key, not its "name". A linked mesh is configured
    // only in `ResolveLinkedMeshes`, once its parent has been set.
    skSkin_addAttachment(skin, slotIndex, skinAttachmentName, attachment);
    if (!linked) skAttachmentLoader_configureAttachment(loader, attachment);
    return true;
}

// A skin named "default" becomes `defaultSkin`; if several skins share that name, the last one
// wins. Slot names are turned into slot indices before the attachments are read.
bool Reader::ReadSkins() {
    Json* skins = Json_getItem(root, "skins");
    data->skins = AllocArray<skSkin>(skins, &data->skinsCount);
    if (!skins) return true;
    for (Json* skinMap = skins->child; skinMap; skinMap = skinMap->next) {
        skSkin* skin = skSkin_create(OrEmpty(skinMap->name));
        data->skins[data->skinsCount++] = skin;
        if (std::strcmp(skin->name, "default") == 0) data->defaultSkin = skin;
        for (Json* slotMap = skinMap->child; slotMap; slotMap = slotMap->next) {
            int slotIndex = skSkeletonData_findSlotIndex(data, OrEmpty(slotMap->name));
            // An entry on no slot could never be shown, and changing skins would index with it.
            if (slotIndex < 0) return Fail("Slot not found: ", slotMap->name);
            for (Json* attachmentMap = slotMap->child; attachmentMap; attachmentMap = attachmentMap->next) {
                if (!ReadAttachment(skin, slotIndex, attachmentMap)) return false;
            }
        }
    }
    return true;
}

bool Reader::ResolveLinkedMeshes() {
    for (int i = 0; i < self->linkedMeshCount; ++i) {
        _skLinkedMesh* linked = &self->linkedMeshes[i];
        // A link without a skin name uses the default skin, and fails when there is none.
        skSkin* skin = linked->skin ? skSkeletonData_findSkin(data, linked->skin) : data->defaultSkin;
        if (!skin) return Fail("Skin not found: ", linked->skin);
        skAttachment* parent = skSkin_getAttachment(skin, linked->slotIndex, linked->parent);
        // The parent must be found under the same slot index and must have the type
        // `SP_ATTACHMENT_MESH`.
        if (!parent || parent->type != SP_ATTACHMENT_MESH) return Fail("Parent mesh not found: ", linked->parent);
        // The parent is set first, then the uvs are updated, and only then is the mesh configured,
        // matching the order used for plain meshes.
        skMeshAttachment_setParentMesh(linked->mesh, (skMeshAttachment*)parent);
        skMeshAttachment_updateUVs(linked->mesh);
        skAttachmentLoader_configureAttachment(self->attachmentLoader, &linked->mesh->super.super);
    }
    return true;
}

bool Reader::ReadEvents() {
    Json* events = Json_getItem(root, "events");
    data->events = AllocArray<skEventData>(events, &data->eventsCount);
    if (!events) return true;
    for (Json* eventMap = events->child; eventMap; eventMap = eventMap->next) {
        // Events are named by their JSON key; a missing "string" passes null to
        // `skEventData_setStringValue`.
        skEventData* event = skEventData_create(OrEmpty(eventMap->name));
        data->events[data->eventsCount++] = event;
        event->intValue = Json_getInt(eventMap, "int", 0);
        event->floatValue = Json_getFloat(eventMap, "float", 0);
        skEventData_setStringValue(event, Json_getString(eventMap, "string", nullptr));
    }
    return true;
}

// Runs last, after every section an animation could look up has been filled. Each entry is read by
// `_skSkeletonJson_readAnimation` with both the root and the data.
bool Reader::ReadAnimations() {
    Json* animations = Json_getItem(root, "animations");
    data->animations = AllocArray<skAnimation>(animations, &data->animationsCount);
    if (!animations) return true;
    for (Json* animationMap = animations->child; animationMap; animationMap = animationMap->next) {
        if (!_skSkeletonJson_readAnimation(self, root, animationMap, data)) return false;
    }
    return true;
}

// Frees the strings of each entry but keeps the buffer for reuse, so later reads grow it only when
// needed.
void ClearLinkedMeshes(skSkeletonJson* self) {
    for (int i = 0; i < self->linkedMeshCount; ++i) {
        SK_FREE(self->linkedMeshes[i].parent);
        SK_FREE(self->linkedMeshes[i].skin);
    }
    self->linkedMeshCount = 0;
}

}  // namespace

// Reads the hex pair at position `index` (0 to 3 for r, g, b, a) as a value from 0 to 1. A null
// string gives 1, a pair starting past the even-rounded length gives -1, and a non-hex digit gives
// -1. For example, value "ff8000ff" with index 1 reads "80" and gives 128/255≈0.502.
float _skSkeletonJson_toColor(const char* value, int index) {
    if (!value) return 1;
    int length = (int)std::strlen(value);
    if ((length & ~1) < index * 2) return -1;
    const char* pair = value + index * 2;
    int digits = length - index * 2;
    if (digits > 2) digits = 2;
    int result = 0;
    for (int i = 0; i < digits; ++i) {
        if (!IsHex(pair[i])) return -1;
        result = result * 16 + HexValue(pair[i]);
    }
    return (float)result / 255.0f;
}

// The scale starts at 1, so coordinates are kept as read until a caller changes `scale` before
// reading.
skSkeletonJson* skSkeletonJson_createWithLoader(skAttachmentLoader* attachmentLoader) {
    skSkeletonJson* self = SK_NEW(skSkeletonJson);
    self->scale = 1;
    self->attachmentLoader = attachmentLoader;
    return self;
}

// The loader is created here, so ownership is marked and `skSkeletonJson_dispose` frees it.
skSkeletonJson* skSkeletonJson_create(skAtlas* atlas) {
    skAtlasAttachmentLoader* loader = skAtlasAttachmentLoader_create(atlas);
    skSkeletonJson* self = skSkeletonJson_createWithLoader(&loader->super);
    self->ownsLoader = 1;
    return self;
}

// A null pointer is accepted. A loader given through `createWithLoader` is left for its caller to
// free.
void skSkeletonJson_dispose(skSkeletonJson* self) {
    if (!self) return;
    if (self->ownsLoader) skAttachmentLoader_dispose(self->attachmentLoader);
    ClearLinkedMeshes(self);
    SK_FREE(self->linkedMeshes);
    SK_FREE(self->error);
    SK_FREE(self);
}

// Replaces any earlier message and keeps at most 255 characters, filling with the prefix first.
// For example, a 20-character prefix and a 300-character detail keep 235 characters of the detail.
// When `root` is given, the tree is disposed too, so a caller can report an error and drop the
// tree in one call.
void skSkeletonJson_setError(skSkeletonJson* self, Json* root, const char* prefix, const char* detail) {
    SK_FREE(self->error);
    prefix = OrEmpty(prefix);
    detail = OrEmpty(detail);
    size_t prefixLength = std::strlen(prefix);
    size_t detailLength = std::strlen(detail);
    size_t length = prefixLength + detailLength;
    if (length > 255) length = 255;
    char* message = SK_MALLOC(char, length + 1);
    size_t fromPrefix = prefixLength < length ? prefixLength : length;
    std::memcpy(message, prefix, fromPrefix);
    std::memcpy(message + fromPrefix, detail, length - fromPrefix);
    message[length] = 0;
    self->error = message;
    if (root) Json_dispose(root);
}

// Clears the previous error and any leftover queue, parses the text and reads each section. On
// failure it returns null, disposes the partial data and leaves the message in `self->error`.
skSkeletonData* skSkeletonJson_readSkeletonData(skSkeletonJson* self, const char* json) {
    SK_FREE(self->error);
    self->error = nullptr;
    ClearLinkedMeshes(self);

    Json* root = Json_create(json);
    if (!root) {
        skSkeletonJson_setError(self, nullptr, "Invalid skeleton JSON: ", Json_getError());
        return nullptr;
    }

    Reader reader{self, root, skSkeletonData_create()};
    // The `&&` chain stops at the first section that fails. Linked meshes are resolved right after
    // skins, because that is the first point where every parent can be found.
    bool ok = reader.ReadSkeleton() && reader.ReadBones() && reader.ReadSlots() && reader.ReadIk() &&
              reader.ReadTransform() && reader.ReadPaths() && reader.ReadSkins() && reader.ResolveLinkedMeshes() &&
              reader.ReadEvents() && reader.ReadAnimations();
    // The queue is cleared on both paths. Its mesh pointers belong to `reader.data`, which may be
    // disposed just below.
    ClearLinkedMeshes(self);
    Json_dispose(root);
    if (!ok) {
        skSkeletonData_dispose(reader.data);
        return nullptr;
    }
    return reader.data;
}
