// The attachment loader the game uses: binds region and mesh attachments to atlas regions.
#pragma once

#include "skeletal/AttachmentLoader.h"
#include "skeletal/Atlas.h"

struct skAtlasAttachmentLoader {
    skAttachmentLoader super;
    skAtlas* atlas;  // not owned
};
typedef struct skAtlasAttachmentLoader skAtlasAttachmentLoader;

skAtlasAttachmentLoader* skAtlasAttachmentLoader_create(skAtlas* atlas);
