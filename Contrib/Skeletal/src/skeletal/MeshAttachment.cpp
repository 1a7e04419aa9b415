// Creates and frees mesh attachments and derives their texture coordinates. A mesh either owns its
// geometry or, once given a parent mesh, shares the parent's bones, vertices, region UVs,
// triangles and edges by pointer, so disposal frees only what the mesh owns. updateUVs maps the
// region-relative UVs into the atlas region, using worldVerticesLength and the region bounds as
// they are when it runs.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\MeshAttachment"
#include "skeletal/MeshAttachment.h"

#include "skeletal/Extension.h"

static void disposeMesh(skAttachment* attachment) {
    skMeshAttachment* self = (skMeshAttachment*)attachment;
    SK_FREE(self->path);
    SK_FREE(self->uvs);
    // A linked mesh holds only the parent's pointers, so freeing them here would free them a
    // second time when the parent is disposed. Only the base attachment part is torn down.
    if (self->parentMesh) {
        // The geometry belongs to the parent.
        _skAttachment_deinit(attachment);
    } else {
        _skVertexAttachment_deinit(&self->super);
        SK_FREE(self->regionUVs);
        SK_FREE(self->triangles);
        SK_FREE(self->edges);
    }
    SK_FREE(self);
}

static const skAttachmentVtable meshVtable = {disposeMesh};

skMeshAttachment* skMeshAttachment_create(const char* name) {
    skMeshAttachment* self = SK_NEW(skMeshAttachment);
    _skVertexAttachment_init(&self->super, name, SP_ATTACHMENT_MESH, &meshVtable);
    skColor_setFromFloats(&self->color, 1, 1, 1, 1);
    return self;
}

void skMeshAttachment_updateUVs(skMeshAttachment* self) {
    int count = self->super.worldVerticesLength;
    float width = self->regionU2 - self->regionU, height = self->regionV2 - self->regionV;
    SK_FREE(self->uvs);
    // At least one element is allocated, so uvs is non-null even with no vertices. The buffer is
    // zero-filled, so without regionUVs every coordinate stays 0.
    self->uvs = SK_CALLOC(float, count > 0 ? count : 1);
    if (!self->regionUVs) return;
    // For a region rotated in the atlas, u comes from the source v and v from the flipped source
    // u. E.g. with region 0..0.5 by 0..0.25, source (0.2, 0.4) gives u = 0.4·0.5 = 0.2 and v =
    // 0.25 − 0.2·0.25 = 0.2.
    if (self->regionRotate) {
        for (int i = 0; i + 1 < count; i += 2) {
            self->uvs[i] = self->regionU + self->regionUVs[i + 1] * width;
            self->uvs[i + 1] = self->regionV + height - self->regionUVs[i] * height;
        }
    } else {
        // i + 1 < count leaves a trailing odd value untouched.
        for (int i = 0; i + 1 < count; i += 2) {
            self->uvs[i] = self->regionU + self->regionUVs[i] * width;
            self->uvs[i + 1] = self->regionV + self->regionUVs[i + 1] * height;
        }
    }
}

// The parent's pointers and sizes are copied, not duplicated. A null parent only clears the link
// and leaves the earlier geometry pointers in place.
void skMeshAttachment_setParentMesh(skMeshAttachment* self, skMeshAttachment* parentMesh) {
    self->parentMesh = parentMesh;
    if (!parentMesh) return;
    self->super.bones = parentMesh->super.bones;
    self->super.bonesCount = parentMesh->super.bonesCount;
    self->super.vertices = parentMesh->super.vertices;
    self->super.verticesCount = parentMesh->super.verticesCount;
    self->super.worldVerticesLength = parentMesh->super.worldVerticesLength;
    self->regionUVs = parentMesh->regionUVs;
    self->triangles = parentMesh->triangles;
    self->trianglesCount = parentMesh->trianglesCount;
    self->hullLength = parentMesh->hullLength;
    self->edges = parentMesh->edges;
    self->edgesCount = parentMesh->edgesCount;
    self->width = parentMesh->width;
    self->height = parentMesh->height;
}
