// A textured triangle mesh; a linked mesh shares its parent's geometry.
#pragma once

#include "skeletal/VertexAttachment.h"
#include "skeletal/Color.h"

typedef struct skMeshAttachment skMeshAttachment;

struct skMeshAttachment {
    skVertexAttachment super;
    void* rendererObject; // the atlas region (not owned)
    float regionOffsetX, regionOffsetY, regionWidth, regionHeight;
    float regionOriginalWidth, regionOriginalHeight;
    float regionU, regionV, regionU2, regionV2;
    int regionRotate;
    char* path;
    float* regionUVs; // from the file, 2 per vertex (shared with a linked mesh's parent)
    float* uvs;       // computed by skMeshAttachment_updateUVs, always owned
    int trianglesCount;
    unsigned short* triangles;
    skColor color;
    int hullLength;
    skMeshAttachment* parentMesh; // set for a linked mesh (not owned)
    int inheritDeform;
    int edgesCount;
    int* edges;
    float width, height;
};

skMeshAttachment* skMeshAttachment_create(const char* name);
void skMeshAttachment_updateUVs(skMeshAttachment* self);
// Makes self a linked mesh of parentMesh: shares bones, vertices, region UVs, triangles, edges and
// takes hull length, world vertex length and size. Null unlinks nothing.
void skMeshAttachment_setParentMesh(skMeshAttachment* self, skMeshAttachment* parentMesh);
