/*
 * Drives freshly read skeleton data the way a game would, so that sanitizers see the pose,
 * animation and clipping paths. One skeleton is posed with no skin and then with each skin, then
 * each animation is applied at several times in three mix poses, and every pose is followed by a
 * world transform update and a draw pass. DrawLikeTheGame walks slots in draw order with one
 * shared clipper, which clipStart arms at a clipping attachment, clipEndAtSlot disarms at its end
 * slot, and clipEnd closes after the last slot.
 */
#include "SkeletonExercise.h"

#include "skeletal/Animation.h"
#include "skeletal/Bone.h"
#include "skeletal/MeshAttachment.h"
#include "skeletal/RegionAttachment.h"
#include "skeletal/Skeleton.h"
#include "skeletal/SkeletonClipping.h"
#include "skeletal/SkeletonData.h"
#include "skeletal/Slot.h"

#include <vector>

namespace {

// Computed vertices are thrown away; only the calls and their memory accesses matter.
void DrawLikeTheGame(skSkeleton* skeleton, skSkeletonClipping* clipper) {
    std::vector<float> world;
    for (int i = 0; i < skeleton->slotsCount; ++i) {
        skSlot* slot = skeleton->drawOrder[i];
        skAttachment* attachment = slot->attachment;
        if (!attachment) continue;
        switch (attachment->type) {
        case SP_ATTACHMENT_REGION: {
            float quad[8];
            // A region yields four corners, eight floats, written from offset 0 with stride 2.
            skRegionAttachment_computeWorldVertices((skRegionAttachment*)attachment, slot->bone, quad, 0, 2);
            if (skSkeletonClipping_isClipping(clipper)) {
                const unsigned short triangles[] = {0, 1, 2, 2, 3, 0};
                skSkeletonClipping_clipTriangles(clipper, quad, 8, triangles, 6, ((skRegionAttachment*)attachment)->uvs);
            }
            break;
        }
        case SP_ATTACHMENT_MESH: {
            auto* mesh = (skMeshAttachment*)attachment;
            // Room for worldVerticesLength floats plus two, so data() has storage even when the
            // length is 0.
            world.assign((size_t)mesh->super.worldVerticesLength + 2, 0.f);
            skVertexAttachment_computeWorldVertices(&mesh->super, slot, 0, mesh->super.worldVerticesLength, world.data(), 0);
            // Clipping needs UVs, so a mesh without them is only transformed.
            if (skSkeletonClipping_isClipping(clipper) && mesh->uvs) {
                skSkeletonClipping_clipTriangles(clipper, world.data(), mesh->super.worldVerticesLength, mesh->triangles,
                                                 mesh->trianglesCount, mesh->uvs);
            }
            break;
        }
        case SP_ATTACHMENT_CLIPPING:
            skSkeletonClipping_clipStart(clipper, slot, (skClippingAttachment*)attachment);
            break;
        // Remaining types are handled as vertex attachments and only transformed.
        default: {
            auto* vertices = (skVertexAttachment*)attachment;
            world.assign((size_t)vertices->worldVerticesLength + 2, 0.f);
            skVertexAttachment_computeWorldVertices(vertices, slot, 0, vertices->worldVerticesLength, world.data(), 0);
            break;
        }
        }
        // Slots without an attachment skip this call through the continue above, so a clip that
        // ends on such a slot is closed only by clipEnd below.
        skSkeletonClipping_clipEndAtSlot(clipper, slot);
    }
    skSkeletonClipping_clipEnd(clipper);
}

}  // namespace

void ExerciseSkeleton(skSkeletonData* data) {
    skSkeleton* skeleton = skSkeleton_create(data);
    skSkeletonClipping* clipper = skSkeletonClipping_create();
    // s of -1 poses with no skin before each of the skins.
    for (int s = -1; s < data->skinsCount; ++s) {
        skSkeleton_setSkin(skeleton, s < 0 ? nullptr : data->skins[s]);
        skSkeleton_setToSetupPose(skeleton);
        skSkeleton_updateWorldTransform(skeleton);
        DrawLikeTheGame(skeleton, clipper);
    }
    // Times run from below zero to 3; each step passes the previous time as last so events see an
    // interval, and the first step uses -1.
    const float times[] = {-0.1f, 0, 0.3f, 0.75f, 1.2f, 3};
    for (int a = 0; a < data->animationsCount; ++a) {
        skAnimation* animation = data->animations[a];
        // Sized to the animation's maximum fired events plus one, so the buffer is never empty.
        std::vector<skEvent*> events((size_t)skAnimation_getMaxFiredEvents(animation) + 1);
        float last = -1;
        for (float time : times) {
            // Pose 0 applies at alpha 1 and poses 1 and 2 at 0.5; only pose 2 mixes out.
            for (int pose = 0; pose < 3; ++pose) {
                int count = 0;
                skAnimation_apply(animation, skeleton, last, time, 1, events.data(), &count, pose == 0 ? 1.f : 0.5f,
                                  (skMixPose)pose, pose == 2 ? SP_MIX_DIRECTION_OUT : SP_MIX_DIRECTION_IN);
            }
            skSkeleton_updateWorldTransform(skeleton);
            DrawLikeTheGame(skeleton, clipper);
            last = time;
        }
    }
    skSkeletonClipping_dispose(clipper);
    skSkeleton_dispose(skeleton);
}
