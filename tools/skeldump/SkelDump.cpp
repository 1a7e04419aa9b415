/*
 * Renders loaded skeleton data as indented plain text, one line per bone, slot, constraint, skin
 * attachment, event and timeline. DumpSkeleton walks the data's arrays in order and appends every
 * line through Put. The helpers below turn enum values into names with Pick, attachments into one
 * line chosen by their type tag, and timelines into a target name and a key count. Indices read
 * from enums and timelines are range-checked against their table or the skeleton's arrays, and
 * out-of-range values print "?".
 */
#include "SkelDump.h"

#include "skeletal/Animation.h"
#include "skeletal/Atlas.h"
#include "skeletal/BoundingBoxAttachment.h"
#include "skeletal/ClippingAttachment.h"
#include "skeletal/MeshAttachment.h"
#include "skeletal/PathAttachment.h"
#include "skeletal/RegionAttachment.h"
#include "skeletal/SkeletonData.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Formats like printf into a fixed 1024-byte buffer and appends the result; vsnprintf cuts
// anything past 1023 characters, so one call adds at most that much, and several calls build up
// one longer line.
void Put(std::string& out, const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    out += line;
}

// Null strings print as "-", so optional strings passed through here, such as a path or a string
// event value, reach %s as text.
const char* Text(const char* text) {
    return text ? text : "-";
}

// Each table is indexed by the numeric value of its enum, so the entries must stay in enum order;
// Pick guards the index.
const char* const kTransformModes[] = {"normal", "onlyTranslation", "noRotationOrReflection", "noScale",
                                       "noScaleOrReflection"};
const char* const kBlendModes[] = {"normal", "additive", "multiply", "screen"};
const char* const kPositionModes[] = {"fixed", "percent"};
const char* const kSpacingModes[] = {"length", "fixed", "percent"};
const char* const kRotateModes[] = {"tangent", "chain", "chainScale"};
// Indexed by the timeline's type value; for example index 8 of this table is "drawOrder".
const char* const kTimelineNames[] = {"rotate", "translate", "scale", "shear", "attachment", "color", "deform", "event",
                                      "drawOrder", "ik", "transform", "pathPosition", "pathSpacing", "pathMix",
                                      "twoColor"};


// N is deduced from the array, so the bound follows the table size: with the three spacing modes,
// 2 gives "percent" while 3 or -1 give "?".
template <size_t N>
const char* Pick(const char* const (&names)[N], int value) {
    return value >= 0 && value < (int)N ? names[value] : "?";
}

// Prints one attachment line under its skin entry key, casting by the type tag. Vertex counts are
// worldVerticesLength / 2 because that length counts x and y floats, so 8 floats show as 4
// vertices.
void DumpAttachment(std::string& out, const skSkeletonData* data, const char* key, const skAttachment* attachment) {
    switch (attachment->type) {
    case SP_ATTACHMENT_REGION: {
        auto* r = (const skRegionAttachment*)attachment;
        // The renderer object is read as the atlas region; without one the region column shows
        // "-", and " (rotated)" is added only for a rotated region.
        auto* region = (const skAtlasRegion*)r->rendererObject;
        Put(out, "      %s: region \"%s\" path %s at (%g, %g) size %g x %g rotation %g scale %g, %g region %s%s\n", key,
            r->super.name, Text(r->path), r->x, r->y, r->width, r->height, r->rotation, r->scaleX, r->scaleY,
            region ? region->name : "-", region && region->rotate ? " (rotated)" : "");
        break;
    }
    case SP_ATTACHMENT_MESH: {
        auto* m = (const skMeshAttachment*)attachment;
        // A mesh with a parent is linked: it shows the parent's name and whether deform keys come
        // from the parent, instead of its own geometry counts.
        if (m->parentMesh) {
            Put(out, "      %s: linked mesh \"%s\" path %s parent %s deform %s\n", key, m->super.super.name, Text(m->path),
                m->parentMesh->super.super.name, m->inheritDeform ? "inherited" : "own");
        } else {
            // trianglesCount counts indices, three per triangle, so 12 indices show as 4
            // triangles; "weighted" means the bones array is present.
            Put(out, "      %s: mesh \"%s\" path %s vertices %d %s triangles %d hull %d\n", key, m->super.super.name,
                Text(m->path), m->super.worldVerticesLength / 2, m->super.bones ? "weighted" : "unweighted",
                m->trianglesCount / 3, m->hullLength);
        }
        break;
    }
    case SP_ATTACHMENT_BOUNDING_BOX:
        Put(out, "      %s: bounding box \"%s\" vertices %d\n", key, attachment->name,
            ((const skVertexAttachment*)attachment)->worldVerticesLength / 2);
        break;
    case SP_ATTACHMENT_PATH: {
        auto* p = (const skPathAttachment*)attachment;
        // lengthsLength is shown as the curve count, and " constant speed" is added only when that
        // flag is set.
        Put(out, "      %s: path \"%s\" %s vertices %d curves %d%s\n", key, attachment->name, p->closed ? "closed" : "open",
            p->super.worldVerticesLength / 2, p->lengthsLength, p->constantSpeed ? " constant speed" : "");
        break;
    }
    case SP_ATTACHMENT_CLIPPING: {
        auto* c = (const skClippingAttachment*)attachment;
        // The end slot is where clipping stops; "-" when there is none.
        Put(out, "      %s: clipping \"%s\" vertices %d end %s\n", key, attachment->name, c->super.worldVerticesLength / 2,
            c->endSlot ? c->endSlot->name : "-");
        break;
    }
    default:
        // Types without a case print their raw numeric tag, so new kinds still appear in the
        // listing.
        Put(out, "      %s: type %d \"%s\"\n", key, (int)attachment->type, attachment->name);
        break;
    }
    (void)data;
}

// Returns the index a timeline drives: a bone for rotate, translate, scale and shear, a slot for
// attachment, color, two-color and deform, or a constraint index. Event, draw order and unknown
// types give -1. Scale and shear are read through the translate layout, so those kinds must share
// it.
int TimelineTarget(const skTimeline* t) {
    switch (t->type) {
    case SP_TIMELINE_ROTATE: return ((const skRotateTimeline*)t)->boneIndex;
    case SP_TIMELINE_TRANSLATE:
    case SP_TIMELINE_SCALE:
    case SP_TIMELINE_SHEAR: return ((const skTranslateTimeline*)t)->boneIndex;
    case SP_TIMELINE_ATTACHMENT: return ((const skAttachmentTimeline*)t)->slotIndex;
    case SP_TIMELINE_COLOR: return ((const skColorTimeline*)t)->slotIndex;
    case SP_TIMELINE_TWOCOLOR: return ((const skTwoColorTimeline*)t)->slotIndex;
    case SP_TIMELINE_DEFORM: return ((const skDeformTimeline*)t)->slotIndex;
    case SP_TIMELINE_IKCONSTRAINT: return ((const skIkConstraintTimeline*)t)->ikConstraintIndex;
    case SP_TIMELINE_TRANSFORMCONSTRAINT: return ((const skTransformConstraintTimeline*)t)->transformConstraintIndex;
    case SP_TIMELINE_PATHCONSTRAINTPOSITION: return ((const skPathConstraintPositionTimeline*)t)->pathConstraintIndex;
    case SP_TIMELINE_PATHCONSTRAINTSPACING: return ((const skPathConstraintSpacingTimeline*)t)->pathConstraintIndex;
    case SP_TIMELINE_PATHCONSTRAINTMIX: return ((const skPathConstraintMixTimeline*)t)->pathConstraintIndex;
    default: return -1;
    }
}

// Keys of a timeline: frame floats over the entries per frame for the curve kinds.
int TimelineKeys(const skTimeline* t) {
    // Attachment, deform, event and draw order keep one frame per key, so their count is returned
    // as is; unknown kinds give 0.
    switch (t->type) {
    case SP_TIMELINE_ROTATE: return ((const skRotateTimeline*)t)->framesCount / SK_ROTATE_ENTRIES;
    case SP_TIMELINE_TRANSLATE:
    case SP_TIMELINE_SCALE:
    case SP_TIMELINE_SHEAR: return ((const skTranslateTimeline*)t)->framesCount / SK_TRANSLATE_ENTRIES;
    case SP_TIMELINE_COLOR: return ((const skColorTimeline*)t)->framesCount / SK_COLOR_ENTRIES;
    case SP_TIMELINE_TWOCOLOR: return ((const skTwoColorTimeline*)t)->framesCount / SK_TWOCOLOR_ENTRIES;
    case SP_TIMELINE_IKCONSTRAINT: return ((const skIkConstraintTimeline*)t)->framesCount / SK_IKCONSTRAINT_ENTRIES;
    case SP_TIMELINE_TRANSFORMCONSTRAINT:
        return ((const skTransformConstraintTimeline*)t)->framesCount / SK_TRANSFORMCONSTRAINT_ENTRIES;
    case SP_TIMELINE_PATHCONSTRAINTPOSITION:
        return ((const skPathConstraintPositionTimeline*)t)->framesCount / SK_PATHCONSTRAINTPOSITION_ENTRIES;
    case SP_TIMELINE_PATHCONSTRAINTSPACING:
        return ((const skPathConstraintSpacingTimeline*)t)->framesCount / SK_PATHCONSTRAINTSPACING_ENTRIES;
    case SP_TIMELINE_PATHCONSTRAINTMIX:
        return ((const skPathConstraintMixTimeline*)t)->framesCount / SK_PATHCONSTRAINTMIX_ENTRIES;
    case SP_TIMELINE_ATTACHMENT: return ((const skAttachmentTimeline*)t)->framesCount;
    case SP_TIMELINE_DEFORM: return ((const skDeformTimeline*)t)->framesCount;
    case SP_TIMELINE_EVENT: return ((const skEventTimeline*)t)->framesCount;
    case SP_TIMELINE_DRAWORDER: return ((const skDrawOrderTimeline*)t)->framesCount;
    default: return 0;
    }
}

// Looks up the name for TimelineTarget's index in the array that kind indexes. An index at or past
// that array's count gives "?", and a timeline with no target gives an empty string, which the
// caller uses to skip the name.
const char* TargetName(const skSkeletonData* data, const skTimeline* t) {
    int i = TimelineTarget(t);
    if (i < 0) return "";
    switch (t->type) {
    case SP_TIMELINE_ROTATE:
    case SP_TIMELINE_TRANSLATE:
    case SP_TIMELINE_SCALE:
    case SP_TIMELINE_SHEAR: return i < data->bonesCount ? data->bones[i]->name : "?";
    case SP_TIMELINE_IKCONSTRAINT: return i < data->ikConstraintsCount ? data->ikConstraints[i]->name : "?";
    case SP_TIMELINE_TRANSFORMCONSTRAINT:
        return i < data->transformConstraintsCount ? data->transformConstraints[i]->name : "?";
    case SP_TIMELINE_PATHCONSTRAINTPOSITION:
    case SP_TIMELINE_PATHCONSTRAINTSPACING:
    case SP_TIMELINE_PATHCONSTRAINTMIX: return i < data->pathConstraintsCount ? data->pathConstraints[i]->name : "?";
    // Every other kind with a target is slot-driven: attachment, color, two-color and deform.
    default: return i < data->slotsCount ? data->slots[i]->name : "?";
    }
}

}  // namespace

// Builds the whole listing in a fixed section order: header, bones, slots, the three constraint
// kinds, skins, events, animations. Each section header carries its count; items are indented two
// spaces, skin slots four and attachments six.
std::string DumpSkeleton(const skSkeletonData* data) {
    std::string out;
    Put(out, "skeleton: version %s hash %s size %g x %g\n", Text(data->version), Text(data->hash), data->width,
        data->height);

    Put(out, "bones (%d):\n", data->bonesCount);
    for (int i = 0; i < data->bonesCount; ++i) {
        const skBoneData* b = data->bones[i];
        // The root bone has no parent and shows "-".
        Put(out, "  %d %s parent %s length %g at (%g, %g) rotation %g scale %g, %g shear %g, %g %s\n", i, b->name,
            b->parent ? b->parent->name : "-", b->length, b->x, b->y, b->rotation, b->scaleX, b->scaleY, b->shearX,
            b->shearY, Pick(kTransformModes, b->transformMode));
    }

    Put(out, "slots (%d):\n", data->slotsCount);
    for (int i = 0; i < data->slotsCount; ++i) {
        const skSlotData* s = data->slots[i];
        Put(out, "  %d %s bone %s attachment %s color %g %g %g %g", i, s->name, s->boneData->name, Text(s->attachmentName),
            s->color.r, s->color.g, s->color.b, s->color.a);
        // The dark color is printed only when the slot has one, and only its r, g and b.
        if (s->darkColor) Put(out, " dark %g %g %g", s->darkColor->r, s->darkColor->g, s->darkColor->b);
        Put(out, " %s\n", Pick(kBlendModes, s->blendMode));
    }

    Put(out, "ik constraints (%d):\n", data->ikConstraintsCount);
    for (int i = 0; i < data->ikConstraintsCount; ++i) {
        const skIkConstraintData* c = data->ikConstraints[i];
        // Constraint lines are built in pieces: name and order, then each bone name, then target
        // and mix values.
        Put(out, "  %s order %d bones", c->name, c->order);
        for (int k = 0; k < c->bonesCount; ++k) Put(out, " %s", c->bones[k]->name);
        Put(out, " target %s bend %d mix %g\n", c->target ? c->target->name : "-", c->bendDirection, c->mix);
    }
    Put(out, "transform constraints (%d):\n", data->transformConstraintsCount);
    for (int i = 0; i < data->transformConstraintsCount; ++i) {
        const skTransformConstraintData* c = data->transformConstraints[i];
        Put(out, "  %s order %d bones", c->name, c->order);
        for (int k = 0; k < c->bonesCount; ++k) Put(out, " %s", c->bones[k]->name);
        Put(out, " target %s%s%s mixes %g %g %g %g\n", c->target ? c->target->name : "-", c->local ? " local" : "",
            c->relative ? " relative" : "", c->rotateMix, c->translateMix, c->scaleMix, c->shearMix);
    }
    Put(out, "path constraints (%d):\n", data->pathConstraintsCount);
    for (int i = 0; i < data->pathConstraintsCount; ++i) {
        const skPathConstraintData* c = data->pathConstraints[i];
        Put(out, "  %s order %d bones", c->name, c->order);
        for (int k = 0; k < c->bonesCount; ++k) Put(out, " %s", c->bones[k]->name);
        Put(out, " target %s position %s %g spacing %s %g rotate %s %g mixes %g %g\n", c->target ? c->target->name : "-",
            Pick(kPositionModes, c->positionMode), c->position, Pick(kSpacingModes, c->spacingMode), c->spacing,
            Pick(kRotateModes, c->rotateMode), c->offsetRotation, c->rotateMix, c->translateMix);
    }

    Put(out, "skins (%d):\n", data->skinsCount);
    for (int i = 0; i < data->skinsCount; ++i) {
        const skSkin* skin = data->skins[i];
        Put(out, "  %s%s\n", skin->name, skin == data->defaultSkin ? " (default)" : "");
        // Entries are regrouped by slot: for each slot index the whole entry list is scanned, so
        // slots print in slot order, a slot's attachments in list order, and slots without entries
        // print nothing. The work grows as slots times entries.
        for (int slot = 0; slot < data->slotsCount; ++slot) {
            bool header = false;
            for (const skSkinEntry* e = skin->entries; e; e = e->next) {
                if (e->slotIndex != slot) continue;
                // The slot header is written only before that slot's first matching entry.
                if (!header) Put(out, "    slot %s:\n", data->slots[slot]->name);
                header = true;
                DumpAttachment(out, data, e->name, e->attachment);
            }
        }
    }

    Put(out, "events (%d):\n", data->eventsCount);
    for (int i = 0; i < data->eventsCount; ++i) {
        const skEventData* e = data->events[i];
        Put(out, "  %s int %d float %g string %s\n", e->name, e->intValue, e->floatValue, Text(e->stringValue));
    }

    Put(out, "animations (%d):\n", data->animationsCount);
    for (int i = 0; i < data->animationsCount; ++i) {
        const skAnimation* a = data->animations[i];
        Put(out, "  %s duration %g timelines %d\n", a->name, a->duration, a->timelinesCount);
        for (int k = 0; k < a->timelinesCount; ++k) {
            const skTimeline* t = a->timelines[k];
            // A timeline line is its kind, then its target if any, then a deform attachment after
            // "/", then its key count.
            Put(out, "    %s", Pick(kTimelineNames, t->type));
            const char* target = TargetName(data, t);
            if (*target) Put(out, " %s", target);
            if (t->type == SP_TIMELINE_DEFORM) {
                const skVertexAttachment* attachment = ((const skDeformTimeline*)t)->attachment;
                // A deform timeline without an attachment shows "?".
                Put(out, "/%s", attachment ? attachment->super.name : "?");
            }
            Put(out, " keys %d\n", TimelineKeys(t));
        }
    }
    return out;
}
