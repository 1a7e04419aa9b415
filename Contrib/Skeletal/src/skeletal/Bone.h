// A live bone: local pose, applied (constraint-corrected) pose and world matrix.
#pragma once

#include "skeletal/BoneData.h"

struct skSkeleton;
typedef struct skBone skBone;

struct skBone {
    skBoneData* data;
    struct skSkeleton* skeleton;
    skBone* parent; // null for the root
    int childrenCount;
    skBone** children; // owned array, elements owned by the skeleton

    float x, y, rotation, scaleX, scaleY, shearX, shearY;
    float ax, ay, arotation, ascaleX, ascaleY, ashearX, ashearY;
    int appliedValid; // 1 valid, 0 or -1 stale

    float a, b, worldX;
    float c, d, worldY;

    int sorted; // used while building the skeleton's update cache
};

// The y axis flips when flipY differs from this process-wide flag (0 unless set).
void skBone_setYDown(int yDown);
int skBone_isYDown(void);

// Copies the setup values from data; a = d = 1. The skeleton fills childrenCount/children.
skBone* skBone_create(skBoneData* data, struct skSkeleton* skeleton, skBone* parent);
void skBone_dispose(skBone* self);
void skBone_setToSetupPose(skBone* self);

void skBone_updateWorldTransform(skBone* self);
void skBone_updateWorldTransformWith(skBone* self, float x, float y, float rotation, float scaleX, float scaleY,
                                     float shearX, float shearY);
// Derives the applied values from the world matrix.
void skBone_updateAppliedTransform(skBone* self);

float skBone_getWorldRotationX(const skBone* self);
float skBone_getWorldRotationY(const skBone* self);
float skBone_getWorldScaleX(const skBone* self);
float skBone_getWorldScaleY(const skBone* self);
void skBone_worldToLocal(const skBone* self, float worldX, float worldY, float* localX, float* localY);
void skBone_localToWorld(const skBone* self, float localX, float localY, float* worldX, float* worldY);
