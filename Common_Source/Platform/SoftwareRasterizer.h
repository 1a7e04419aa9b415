#pragma once
// Whether the GL renderer is one of Mesa's software rasterizers (llvmpipe, softpipe, swrast), read
// from its GL_RENDERER string ("llvmpipe (LLVM 15.0.6, 256 bits)", "Gallium 0.4 on softpipe",
// "Software Rasterizer", "zink (llvmpipe ...)"). There a GL context's state, the textures and the
// rasterizer's working memory all live in the process's own heap, so the memory tuning measured
// on them (a context let go while idle) applies; a device driver keeps its own.
// Null or empty: false.
bool IsSoftwareRasterizer(const char* glRenderer);
