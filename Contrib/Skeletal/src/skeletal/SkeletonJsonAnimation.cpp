// Skeleton JSON reader, second half: one animation's timelines (slots, bones, IK, transform,
// paths, deform, draw order, events).
//
// Timelines without frames are left out: a keyed property needs at least one key. Draw-order
// offsets, deform offsets and curves are checked before they are used.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\SkeletonJson"
#include "skeletal/Animation.h"
#include "skeletal/Event.h"
#include "skeletal/Extension.h"
#include "skeletal/SkeletonJsonInternal.h"
#include "skeletal/VertexAttachment.h"

#include <cstring>

namespace {

// Maps a null text to "", so strcmp, the find calls and Fail never receive null; nameless JSON
// members and missing strings become the empty name.
const char* OrEmpty(const char* text) {
    return text ? text : "";
}

// Gives the capacity for the animation's timeline array, and each counted item yields at most one
// timeline. Under slots, bones and paths it counts the timeline kinds of each target. It counts
// one per IK or transform constraint, one per attachment under each deform skin and slot, and one
// each for draw order and events. For example, "slots": {"hand": {"attachment": [...], "color":
// [...]}} counts 2. Empty or skipped timelines are counted too, so the count may exceed what is
// made.
int CountTimelines(Json* animationMap) {
    int count = 0;
    static const char* const kTwoLevel[] = {"slots", "bones", "paths"};
    for (const char* key : kTwoLevel) {
        Json* map = Json_getItem(animationMap, key);
        for (Json* target = map ? map->child : nullptr; target; target = target->next) count += target->size;
    }
    if (Json* ik = Json_getItem(animationMap, "ik")) count += ik->size;
    if (Json* transform = Json_getItem(animationMap, "transform")) count += transform->size;
    if (Json* deform = Json_getItem(animationMap, "deform")) {
        for (Json* skin = deform->child; skin; skin = skin->next)
            for (Json* slot = skin->child; slot; slot = slot->next) count += slot->size;
    }
    if (Json_getItem(animationMap, "drawOrder") || Json_getItem(animationMap, "draworder")) ++count;
    if (Json_getItem(animationMap, "events")) ++count;
    return count;
}

// The member with exactly this name; the lookup by Json_getItem ignores case, and "drawOrder"
// must win over "draworder" wherever each stands.
Json* GetItemExact(Json* object, const char* name) {
    // Scans only the direct members and skips array elements, whose name is null.
    for (Json* c = object ? object->child : nullptr; c; c = c->next) {
        if (c->name && std::strcmp(c->name, name) == 0) return c;
    }
    return nullptr;
}

// Matches by pointer identity, not by name, and returns -1 when the item is absent.
int IndexOf(void* const* items, int count, const void* item) {
    for (int i = 0; i < count; ++i) {
        if (items[i] == item) return i;
    }
    return -1;
}

// Carries the reader, the skeleton data and the animation being filled through every Read method.
// `duration` collects the largest last-frame time over all timelines made.
struct AnimationReader {
    skSkeletonJson* self;
    skSkeletonData* data;
    skAnimation* animation;
    float duration = 0;

    // Passes no root, so nothing is disposed here; it returns false so callers can write `return
    // Fail(...)`.
    bool Fail(const char* prefix, const char* detail) {
        skSkeletonJson_setError(self, nullptr, prefix, OrEmpty(detail));
        return false;
    }

    // Stores into the array sized by CountTimelines and bumps timelinesCount at once, so the
    // animation owns the timeline from here on. Most callers add before filling and pass 0, so an
    // early return on a bad curve still leaves the timeline where the animation's dispose finds
    // it; they update duration themselves afterwards.
    void Add(skTimeline* timeline, float lastFrameTime) {
        animation->timelines[animation->timelinesCount++] = timeline;
        if (lastFrameTime > duration) duration = lastFrameTime;
    }

    // The frame's easing toward the next frame; the last frame has none.
    bool ReadCurve(Json* frame, skCurveTimeline* timeline, int frameIndex, int frameCount) {
        // With 3 frames, indices 0 and 1 read a curve and index 2 never does.
        if (frameIndex >= frameCount - 1) return true;
        Json* curve = Json_getItem(frame, "curve");
        if (!curve) return true;
        // Only "stepped" has an effect; any other string is ignored.
        if (curve->type == Json_String) {
            if (std::strcmp(OrEmpty(curve->valueString), "stepped") == 0) skCurveTimeline_setStepped(timeline, frameIndex);
            return true;
        }
        // Numbers, objects and other non-array values are ignored without error.
        if (curve->type != Json_Array) return true;
        // Because size counts the children, at least four linked elements exist, so the next chain
        // below stays valid; elements past the fourth are ignored. The error detail is the
        // animation name, not the frame.
        if (curve->size < 4) return Fail("Invalid curve in animation: ", animation->name);
        Json* c = curve->child;
        float cx1 = c->valueFloat, cy1 = c->next->valueFloat;
        float cx2 = c->next->next->valueFloat, cy2 = c->next->next->next->valueFloat;
        skCurveTimeline_setCurve(timeline, frameIndex, cx1, cy1, cx2, cy2);
        return true;
    }

    bool ReadSlots(Json* slots);
    bool ReadBones(Json* bones);
    bool ReadIk(Json* ik);
    bool ReadTransform(Json* transform);
    bool ReadPaths(Json* paths);
    bool ReadDeform(Json* deform);
    bool ReadDrawOrder(Json* drawOrder);
    bool ReadEvents(Json* events);
};

// A frame without "time" sits at 0.
float Time(Json* frame) {
    return Json_getFloat(frame, "time", 0);
}

// Each slot member holds timeline kinds keyed by name, and each kind holds its frame array. An
// unknown slot name or kind fails the whole animation.
bool AnimationReader::ReadSlots(Json* slots) {
    for (Json* slotMap = slots ? slots->child : nullptr; slotMap; slotMap = slotMap->next) {
        int slotIndex = skSkeletonData_findSlotIndex(data, OrEmpty(slotMap->name));
        if (slotIndex < 0) return Fail("Slot not found: ", slotMap->name);
        for (Json* timelineMap = slotMap->child; timelineMap; timelineMap = timelineMap->next) {
            const char* kind = OrEmpty(timelineMap->name);
            int frames = timelineMap->size;
            // The kind is checked before the empty test, so even an empty array under an unknown
            // kind fails.
            bool known = std::strcmp(kind, "attachment") == 0 || std::strcmp(kind, "color") == 0 ||
                         std::strcmp(kind, "twoColor") == 0;
            if (!known) return Fail("Invalid timeline type for a slot: ", kind);
            if (frames == 0) continue;
            int i = 0;
            float time = 0;
            if (std::strcmp(kind, "attachment") == 0) {
                // Nothing in this loop can fail, so unlike the others this timeline is added after
                // its frames, with the real last time.
                skAttachmentTimeline* timeline = skAttachmentTimeline_create(frames);
                timeline->slotIndex = slotIndex;
                for (Json* frame = timelineMap->child; frame; frame = frame->next, ++i) {
                    time = Time(frame);
                    skAttachmentTimeline_setFrame(timeline, i, time, Json_getString(frame, "name", nullptr));
                }
                Add(&timeline->super, time);
            } else if (std::strcmp(kind, "color") == 0) {
                skColorTimeline* timeline = skColorTimeline_create(frames);
                timeline->slotIndex = slotIndex;
                Add(&timeline->super.super, 0);
                for (Json* frame = timelineMap->child; frame; frame = frame->next, ++i) {
                    time = Time(frame);
                    const char* c = Json_getString(frame, "color", nullptr);
                    // Components come from the hex text, with a null text read as white; a
                    // malformed pair yields -1 for that component.
                    skColorTimeline_setFrame(timeline, i, time, _skSkeletonJson_toColor(c, 0), _skSkeletonJson_toColor(c, 1),
                                             _skSkeletonJson_toColor(c, 2), _skSkeletonJson_toColor(c, 3));
                    if (!ReadCurve(frame, &timeline->super, i, frames)) return false;
                }
                // Uses the time of the last frame in document order, not the largest time among
                // the frames.
                if (time > duration) duration = time;
            } else {
                skTwoColorTimeline* timeline = skTwoColorTimeline_create(frames);
                timeline->slotIndex = slotIndex;
                Add(&timeline->super.super, 0);
                for (Json* frame = timelineMap->child; frame; frame = frame->next, ++i) {
                    time = Time(frame);
                    const char* light = Json_getString(frame, "light", nullptr);
                    const char* dark = Json_getString(frame, "dark", nullptr);
                    // The dark colour passes only three components and takes no alpha from the
                    // text.
                    skTwoColorTimeline_setFrame(timeline, i, time, _skSkeletonJson_toColor(light, 0),
                                                _skSkeletonJson_toColor(light, 1), _skSkeletonJson_toColor(light, 2),
                                                _skSkeletonJson_toColor(light, 3), _skSkeletonJson_toColor(dark, 0),
                                                _skSkeletonJson_toColor(dark, 1), _skSkeletonJson_toColor(dark, 2));
                    if (!ReadCurve(frame, &timeline->super, i, frames)) return false;
                }
                if (time > duration) duration = time;
            }
        }
    }
    return true;
}

// Unlike slots, the empty test sits inside each known branch, so an unknown kind fails even when
// its array is empty.
bool AnimationReader::ReadBones(Json* bones) {
    for (Json* boneMap = bones ? bones->child : nullptr; boneMap; boneMap = boneMap->next) {
        int boneIndex = skSkeletonData_findBoneIndex(data, OrEmpty(boneMap->name));
        if (boneIndex < 0) return Fail("Bone not found: ", boneMap->name);
        for (Json* timelineMap = boneMap->child; timelineMap; timelineMap = timelineMap->next) {
            const char* kind = OrEmpty(timelineMap->name);
            int frames = timelineMap->size;
            int i = 0;
            float time = 0;
            if (std::strcmp(kind, "rotate") == 0) {
                if (frames == 0) continue;
                skRotateTimeline* timeline = skRotateTimeline_create(frames);
                timeline->boneIndex = boneIndex;
                Add(&timeline->super.super, 0);
                for (Json* frame = timelineMap->child; frame; frame = frame->next, ++i) {
                    time = Time(frame);
                    skRotateTimeline_setFrame(timeline, i, time, Json_getFloat(frame, "angle", 0));
                    if (!ReadCurve(frame, &timeline->super, i, frames)) return false;
                }
            } else if (std::strcmp(kind, "translate") == 0 || std::strcmp(kind, "scale") == 0 ||
                       std::strcmp(kind, "shear") == 0) {
                if (frames == 0) continue;
                skTranslateTimeline* timeline;
                float scale = 1;
                // The second letter tells the three kinds apart: 'r' for translate, 'c' for scale
                // and 'h' for shear. Only translate values are multiplied by the reader's scale;
                // scale and shear keep their factor at 1.
                if (kind[1] == 'r') {
                    timeline = skTranslateTimeline_create(frames);
                    scale = self->scale;
                } else if (kind[1] == 'c') {
                    timeline = skScaleTimeline_create(frames);
                } else {
                    timeline = skShearTimeline_create(frames);
                }
                timeline->boneIndex = boneIndex;
                Add(&timeline->super.super, 0);
                for (Json* frame = timelineMap->child; frame; frame = frame->next, ++i) {
                    time = Time(frame);
                    // All three kinds are filled through the translate setter, since each create
                    // function returns an skTranslateTimeline.
                    skTranslateTimeline_setFrame(timeline, i, time, Json_getFloat(frame, "x", 0) * scale,
                                                 Json_getFloat(frame, "y", 0) * scale);
                    if (!ReadCurve(frame, &timeline->super, i, frames)) return false;
                }
            } else {
                return Fail("Invalid timeline type for a bone: ", kind);
            }
            // Skipped (continue) timelines never reach this update.
            if (time > duration) duration = time;
        }
    }
    return true;
}

// Here the constraint member is itself the frame array, so its size is the frame count.
bool AnimationReader::ReadIk(Json* ik) {
    for (Json* constraintMap = ik ? ik->child : nullptr; constraintMap; constraintMap = constraintMap->next) {
        skIkConstraintData* constraint = skSkeletonData_findIkConstraint(data, OrEmpty(constraintMap->name));
        if (!constraint) return Fail("IK constraint not found: ", constraintMap->name);
        int frames = constraintMap->size;
        if (frames == 0) continue;
        skIkConstraintTimeline* timeline = skIkConstraintTimeline_create(frames);
        timeline->ikConstraintIndex = IndexOf((void* const*)data->ikConstraints, data->ikConstraintsCount, constraint);
        Add(&timeline->super.super, 0);
        int i = 0;
        float time = 0;
        for (Json* frame = constraintMap->child; frame; frame = frame->next, ++i) {
            time = Time(frame);
            skIkConstraintTimeline_setFrame(timeline, i, time, Json_getFloat(frame, "mix", 1),
                                            Json_getInt(frame, "bendPositive", 1) ? 1 : -1);
            if (!ReadCurve(frame, &timeline->super, i, frames)) return false;
        }
        if (time > duration) duration = time;
    }
    return true;
}

// One timeline per constraint, with all four mixes defaulting to 1.
bool AnimationReader::ReadTransform(Json* transform) {
    for (Json* constraintMap = transform ? transform->child : nullptr; constraintMap; constraintMap = constraintMap->next) {
        skTransformConstraintData* constraint = skSkeletonData_findTransformConstraint(data, OrEmpty(constraintMap->name));
        if (!constraint) return Fail("Transform constraint not found: ", constraintMap->name);
        int frames = constraintMap->size;
        if (frames == 0) continue;
        skTransformConstraintTimeline* timeline = skTransformConstraintTimeline_create(frames);
        timeline->transformConstraintIndex =
            IndexOf((void* const*)data->transformConstraints, data->transformConstraintsCount, constraint);
        Add(&timeline->super.super, 0);
        int i = 0;
        float time = 0;
        for (Json* frame = constraintMap->child; frame; frame = frame->next, ++i) {
            time = Time(frame);
            skTransformConstraintTimeline_setFrame(timeline, i, time, Json_getFloat(frame, "rotateMix", 1),
                                                   Json_getFloat(frame, "translateMix", 1),
                                                   Json_getFloat(frame, "scaleMix", 1), Json_getFloat(frame, "shearMix", 1));
            if (!ReadCurve(frame, &timeline->super, i, frames)) return false;
        }
        if (time > duration) duration = time;
    }
    return true;
}

bool AnimationReader::ReadPaths(Json* paths) {
    for (Json* constraintMap = paths ? paths->child : nullptr; constraintMap; constraintMap = constraintMap->next) {
        skPathConstraintData* constraint = skSkeletonData_findPathConstraint(data, OrEmpty(constraintMap->name));
        if (!constraint) return Fail("Path constraint not found: ", constraintMap->name);
        // The index is found once per constraint and shared by all of its timelines.
        int index = IndexOf((void* const*)data->pathConstraints, data->pathConstraintsCount, constraint);
        for (Json* timelineMap = constraintMap->child; timelineMap; timelineMap = timelineMap->next) {
            const char* kind = OrEmpty(timelineMap->name);
            int frames = timelineMap->size;
            // Empty timelines are skipped before the kind test, so an unknown kind never fails
            // here, whether it is empty or not.
            if (frames == 0) continue;
            int i = 0;
            float time = 0;
            if (std::strcmp(kind, "position") == 0 || std::strcmp(kind, "spacing") == 0) {
                bool position = kind[0] == 'p';
                float scale = 1;
                // The conditional binds looser than ||, so a position is scaled only in fixed
                // position mode, and a spacing is scaled in length or fixed spacing mode.
                if (position ? constraint->positionMode == SP_POSITION_MODE_FIXED
                             : constraint->spacingMode == SP_SPACING_MODE_LENGTH || constraint->spacingMode == SP_SPACING_MODE_FIXED)
                    scale = self->scale;
                skCurveTimeline* curve;
                if (position) {
                    skPathConstraintPositionTimeline* timeline = skPathConstraintPositionTimeline_create(frames);
                    timeline->pathConstraintIndex = index;
                    curve = &timeline->super;
                } else {
                    skPathConstraintSpacingTimeline* timeline = skPathConstraintSpacingTimeline_create(frames);
                    timeline->pathConstraintIndex = index;
                    curve = &timeline->super;
                }
                Add(&curve->super, 0);
                for (Json* frame = timelineMap->child; frame; frame = frame->next, ++i) {
                    time = Time(frame);
                    // The value sits under a key equal to the kind, "position" or "spacing", and
                    // defaults to 0.
                    float value = Json_getFloat(frame, kind, 0) * scale;
                    if (position)
                        skPathConstraintPositionTimeline_setFrame((skPathConstraintPositionTimeline*)curve, i, time, value);
                    else
                        skPathConstraintSpacingTimeline_setFrame((skPathConstraintSpacingTimeline*)curve, i, time, value);
                    if (!ReadCurve(frame, curve, i, frames)) return false;
                }
            } else if (std::strcmp(kind, "mix") == 0) {
                skPathConstraintMixTimeline* timeline = skPathConstraintMixTimeline_create(frames);
                timeline->pathConstraintIndex = index;
                Add(&timeline->super.super, 0);
                for (Json* frame = timelineMap->child; frame; frame = frame->next, ++i) {
                    time = Time(frame);
                    skPathConstraintMixTimeline_setFrame(timeline, i, time, Json_getFloat(frame, "rotateMix", 1),
                                                         Json_getFloat(frame, "translateMix", 1));
                    if (!ReadCurve(frame, &timeline->super, i, frames)) return false;
                }
            } else {
                continue;  // not a path timeline this reader knows
            }
            if (time > duration) duration = time;
        }
    }
    return true;
}

// Each skin member holds slots, and each slot holds attachment names, each with a frame array.
bool AnimationReader::ReadDeform(Json* deform) {
    const float scale = self->scale;
    for (Json* skinMap = deform ? deform->child : nullptr; skinMap; skinMap = skinMap->next) {
        skSkin* skin = skSkeletonData_findSkin(data, OrEmpty(skinMap->name));
        for (Json* slotMap = skinMap->child; slotMap; slotMap = slotMap->next) {
            int slotIndex = skSkeletonData_findSlotIndex(data, OrEmpty(slotMap->name));
            for (Json* timelineMap = slotMap->child; timelineMap; timelineMap = timelineMap->next) {
                // A missing skin or an unknown slot gives a null attachment, so both report as
                // "Attachment not found".
                skAttachment* found = skin && slotIndex >= 0 ? skSkin_getAttachment(skin, slotIndex, OrEmpty(timelineMap->name)) : nullptr;
                if (!found) return Fail("Attachment not found: ", timelineMap->name);
                // Every type other than region is then treated as a vertex attachment.
                if (found->type == SP_ATTACHMENT_REGION) return Fail("Invalid deform attachment: ", timelineMap->name);
                skVertexAttachment* attachment = (skVertexAttachment*)found;
                int frames = timelineMap->size;
                // Lookup and type errors are raised before this test, so they fail even for empty
                // timelines.
                if (frames == 0) continue;

                bool weighted = attachment->bones != nullptr;
                const float* vertices = attachment->vertices;
                // For weighted attachments the length is verticesCount / 3 * 2, so 9 values give
                // 6; for unweighted ones it is verticesCount itself.
                int deformLength = weighted ? attachment->verticesCount / 3 * 2 : attachment->verticesCount;
                skDeformTimeline* timeline = skDeformTimeline_create(frames, deformLength);
                timeline->slotIndex = slotIndex;
                timeline->attachment = attachment;
                Add(&timeline->super.super, 0);

                // Allocates at least one float, so a zero-length attachment still gets a buffer.
                // The same buffer is reused for every frame and freed after the loop or on any
                // failure.
                float* deformed = SK_CALLOC(float, deformLength > 0 ? deformLength : 1);
                int i = 0;
                float time = 0;
                for (Json* frame = timelineMap->child; frame; frame = frame->next, ++i) {
                    time = Time(frame);
                    Json* values = Json_getItem(frame, "vertices");
                    // Without "vertices", a weighted frame is all zeros and an unweighted frame is
                    // the setup vertices.
                    if (!values) {
                        if (weighted) std::memset(deformed, 0, sizeof(float) * (size_t)deformLength);
                        else if (deformLength > 0) std::memcpy(deformed, vertices, sizeof(float) * (size_t)deformLength);
                    } else {
                        int start = Json_getInt(frame, "offset", 0);
                        // Requires offset + count <= deformLength, written without adding offset
                        // to count. With length 8, offset 6 and 3 values, 3 > 2 fails.
                        if (start < 0 || values->size > deformLength - start) {
                            SK_FREE(deformed);
                            return Fail("Invalid deform offset: ", timelineMap->name);
                        }
                        // Cleared first, so entries outside [offset, offset + count) stay 0.
                        std::memset(deformed, 0, sizeof(float) * (size_t)deformLength);
                        int v = start;
                        for (Json* value = values->child; value; value = value->next, ++v)
                            deformed[v] = scale != 1 ? value->valueFloat * scale : value->valueFloat;
                        // Unweighted frames store the listed offsets plus the setup vertices;
                        // weighted frames keep the values as read.
                        if (!weighted) {
                            for (int k = 0; k < deformLength; ++k) deformed[k] += vertices[k];
                        }
                    }
                    skDeformTimeline_setFrame(timeline, i, time, deformed);
                    if (!ReadCurve(frame, &timeline->super, i, frames)) {
                        SK_FREE(deformed);
                        return false;
                    }
                }
                SK_FREE(deformed);
                if (time > duration) duration = time;
            }
        }
    }
    return true;
}

// The draw order member is the frame array, and each frame may list slot offsets. A frame without
// "offsets" stores a null order.
bool AnimationReader::ReadDrawOrder(Json* drawOrder) {
    int frames = drawOrder ? drawOrder->size : 0;
    if (frames == 0) return true;
    const int slotsCount = data->slotsCount;
    skDrawOrderTimeline* timeline = skDrawOrderTimeline_create(frames, slotsCount);
    Add(&timeline->super, 0);
    // At least one element is allocated, so a skeleton with no slots still gets buffers.
    int* order = SK_MALLOC(int, slotsCount > 0 ? slotsCount : 1);
    int* unchanged = SK_MALLOC(int, slotsCount > 0 ? slotsCount : 1);
    int i = 0;
    float time = 0;
    bool ok = true;
    // Stops after a failure; continue still advances frame and i through the loop header.
    for (Json* frame = drawOrder->child; frame && ok; frame = frame->next, ++i) {
        time = Time(frame);
        Json* offsets = Json_getItem(frame, "offsets");
        if (!offsets) {
            skDrawOrderTimeline_setFrame(timeline, i, time, nullptr);
            continue;
        }
        // -1 marks a draw-order place not yet taken by a listed slot.
        for (int k = 0; k < slotsCount; ++k) order[k] = -1;
        int originalIndex = 0, unchangedCount = 0;
        for (Json* offsetMap = offsets->child; offsetMap; offsetMap = offsetMap->next) {
            const char* slotName = Json_getString(offsetMap, "slot", nullptr);
            int slotIndex = skSkeletonData_findSlotIndex(data, OrEmpty(slotName));
            if (slotIndex < 0) {
                ok = Fail("Slot not found: ", slotName);
                break;
            }
            // Listed slots must come in setup order, each once, and land on a free place.
            int place = slotIndex + Json_getInt(offsetMap, "offset", 0);
            // slotIndex < originalIndex catches slots listed out of setup order or listed twice. A
            // place outside [0, slotsCount) or already taken also fails.
            if (slotIndex < originalIndex || place < 0 || place >= slotsCount || order[place] != -1) {
                ok = Fail("Invalid draw order offset: ", slotName);
                break;
            }
            while (originalIndex != slotIndex) unchanged[unchangedCount++] = originalIndex++;
            order[place] = originalIndex++;
        }
        if (!ok) break;
        while (originalIndex < slotsCount) unchanged[unchangedCount++] = originalIndex++;
        // Fills the free places from the back with the unchanged slots, last first, so their
        // relative order holds. With 3 slots and slot 0 at offset 2, order[2] = 0 and unchanged is
        // [1, 2], so order becomes [1, 2, 0]. The free places and the unchanged slots always match
        // in number.
        for (int k = slotsCount - 1; k >= 0; --k) {
            if (order[k] == -1) order[k] = unchanged[--unchangedCount];
        }
        skDrawOrderTimeline_setFrame(timeline, i, time, order);
    }
    SK_FREE(order);
    SK_FREE(unchanged);
    // On failure the duration is left as it was.
    if (ok && time > duration) duration = time;
    return ok;
}

// One timeline holds every event, with one event per frame.
bool AnimationReader::ReadEvents(Json* events) {
    int frames = events ? events->size : 0;
    if (frames == 0) return true;
    skEventTimeline* timeline = skEventTimeline_create(frames);
    Add(&timeline->super, 0);
    int i = 0;
    float time = 0;
    for (Json* frame = events->child; frame; frame = frame->next, ++i) {
        const char* name = Json_getString(frame, "name", nullptr);
        skEventData* eventData = skSkeletonData_findEvent(data, OrEmpty(name));
        // The event name is checked before the time is read; a missing name fails as the empty
        // name.
        if (!eventData) return Fail("Event not found: ", name);
        time = Time(frame);
        skEvent* event = skEvent_create(eventData, time);
        // "int", "float" and "string" in the frame override the event data's values, which serve
        // as defaults.
        event->intValue = Json_getInt(frame, "int", eventData->intValue);
        event->floatValue = Json_getFloat(frame, "float", eventData->floatValue);
        skEvent_setStringValue(event, Json_getString(frame, "string", eventData->stringValue));
        skEventTimeline_setFrame(timeline, i, event);
    }
    if (time > duration) duration = time;
    return true;
}

}  // namespace

bool _skSkeletonJson_readAnimation(skSkeletonJson* self, Json* root, Json* animationMap, skSkeletonData* skeletonData) {
    (void)root;
    // The animation is created with room for the counted timelines, but its count starts at 0 and
    // grows through Add.
    int count = CountTimelines(animationMap);
    skAnimation* animation = skAnimation_create(OrEmpty(animationMap->name), count);
    // Filled as timelines are made, so a dispose after an error frees exactly those.
    animation->timelinesCount = 0;
    // Registered in the skeleton data before any reading, so when a read fails, the caller's
    // dispose of the data also frees this animation.
    skeletonData->animations[skeletonData->animationsCount++] = animation;

    AnimationReader reader{self, skeletonData, animation};
    // Exact "drawOrder" is taken first; otherwise the case-ignoring lookup finds "draworder" or
    // any other casing.
    Json* drawOrder = GetItemExact(animationMap, "drawOrder");
    if (!drawOrder) drawOrder = Json_getItem(animationMap, "draworder");
    // Short-circuit evaluation stops at the first failing section, so the later sections are not
    // read. The order is slots, bones, IK, transform, paths, deform, draw order, events.
    bool ok = reader.ReadSlots(Json_getItem(animationMap, "slots")) && reader.ReadBones(Json_getItem(animationMap, "bones")) &&
              reader.ReadIk(Json_getItem(animationMap, "ik")) &&
              reader.ReadTransform(Json_getItem(animationMap, "transform")) &&
              reader.ReadPaths(Json_getItem(animationMap, "paths")) &&
              reader.ReadDeform(Json_getItem(animationMap, "deform")) && reader.ReadDrawOrder(drawOrder) &&
              reader.ReadEvents(Json_getItem(animationMap, "events"));
    // The duration is stored even when reading failed.
    animation->duration = reader.duration;
    return ok;
}
