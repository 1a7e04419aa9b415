// The GL side of the map water: its program class, mesh buffers and draw.
#include <GL/glew.h>

#include <algorithm>

#include "Engine/Math/MathUtil.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/ShaderHost.h"
#include "Engine/Texture/ImageDecode.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureHost.h"
#include "Engine/Texture/TextureServices.h"
#include "game/core/graphics/MapWater.h"

namespace {
ShaderImpl* CreateMapWaterShader() { return new MapWaterShader; }

void BuildMeshBuffers() {
  const MapWaterMesh mesh = BuildMapWaterCover(ScreenWidth, ScreenHeight);
  if (mesh.indices.empty()) return;
  mapWater.columns = mesh.columns;
  mapWater.rows = mesh.rows;
  GLuint buffers[2] = {0, 0};
  glGenBuffers(2, buffers);
  mapWater.vertexBuffer = buffers[0];
  mapWater.indexBuffer = buffers[1];
  glBindBuffer(GL_ARRAY_BUFFER, mapWater.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(mesh.vertices.size() * sizeof(MapWaterVertex)), mesh.vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mapWater.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(mesh.indices.size() * sizeof(uint16_t)), mesh.indices.data(),
               GL_STATIC_DRAW);
}

// Puts the swarm's frame into frame 0's texture, which must be bound on the active unit. A frame
// whose file is missing or does not decode to the texture's size and format leaves the pixels shown.
void ShowSwarmFrame(Texture* texture, int frame) {
  mapWater.swarmShown = frame;  // tried once, whatever comes of it
  const std::vector<uint8_t>& bytes = mapWater.swarmFiles[(size_t)frame];
  if (bytes.empty()) return;
  const Texture* first = mapWater.swarm[0];
  DecodedImage image =
      DecodeImageFile(first->name, bytes.data(), bytes.size(), {GetTextureServices().SupportsNpot(), 8192});
  if (!image) return;
  PackGreyAlpha(image);  // as the texture was made
  if (image.textureWidth != texture->textureWidth || image.textureHeight != texture->textureHeight ||
      TextureFormatBits(image.format) != texture->bitsPerPixel)
    return;
  GLenum format;
  switch (image.format) {
    case 1: format = GL_RGB; break;
    case 2: format = GL_RGBA; break;
    case 8: format = GL_LUMINANCE_ALPHA; break;
    default: return;
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, format == GL_RGB ? 1 : 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.textureWidth, image.textureHeight, format, GL_UNSIGNED_BYTE,
                  image.pixels.get());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}
}  // namespace

void RegisterMapWaterShader() { SetMapWaterShaderFactory(CreateMapWaterShader); }

void MapWaterShader::Bind() {
  glUseProgram(program);
  glUniform1i(bottomTextureLocation, 5);
  glUniform1i(swarmTextureLocation, 6);
  glUniform1i(waterTextureLocation, 7);
  glUniform4fv(bottomLocation, 1, params.g_Bottom);
  glUniform4fv(swarmLocation, 1, params.g_Swarm);
  glUniform1f(alphaLocation, params.g_Alpha);
}

void MapWaterShader::BindAttributes() {
  glBindAttribLocation(program, 0, "a_vertex");
  glBindAttribLocation(program, 1, "a_texcoord");
}

void MapWaterShader::GetUniformLocations() {
  mvpLocation = glGetUniformLocation(program, "mvp");
  swarmTextureLocation = glGetUniformLocation(program, "g_SwarmTexture");
  bottomTextureLocation = glGetUniformLocation(program, "g_BottomTexture");
  waterTextureLocation = glGetUniformLocation(program, "g_WaterTexture");
  bottomLocation = glGetUniformLocation(program, "g_Bottom");
  swarmLocation = glGetUniformLocation(program, "g_Swarm");
  alphaLocation = glGetUniformLocation(program, "g_Alpha");
}

void ForgetMapWaterMesh() {
  // The old buffers go back to GL before the mesh is rebuilt at the next draw.
  GLuint buffers[2] = {mapWater.vertexBuffer, mapWater.indexBuffer};
  if (buffers[0] || buffers[1]) glDeleteBuffers(2, buffers);
  mapWater.vertexBuffer = mapWater.indexBuffer = 0;
}

Texture* MapWaterTexture(int i) {
  if (i < 0 || i >= MapWaterTextureCount()) return nullptr;
  return i == 0 ? mapWater.water : i == 1 ? mapWater.bottom : mapWater.swarm[(size_t)(i - 2)];
}

void UploadMapWaterTexture(int i) {
  Texture* t = MapWaterTexture(i);
  if (!t) return;
  if (i >= 2) {
    // Every swarm frame's file is kept; only the first gets a texture.
    TextureServices& services = GetTextureServices();
    size_t length = 0;
    const uint8_t* bytes = services.GetFileData(t->name, length);
    if (bytes && length > 0) mapWater.swarmFiles[(size_t)(i - 2)].assign(bytes, bytes + length);
    services.ReleaseFileData(t->name);
    if (i > 2) return;
  }
  // Every water picture repeats across the window.
  const int savedWrap = TextureWrapMode;
  TextureWrapMode = 1;
  LoadTexture(t);
  // Applies to the texture, still bound after its creation.
  if (MainRenderer) MainRenderer->SetTextureWrap(1);
  if (MainRenderer) MainRenderer->BindTexture(nullptr);
  BoundTexture = nullptr;
  TextureWrapMode = savedWrap;
  if (MainRenderer) MainRenderer->SetTextureWrap(savedWrap);
  if (i == 2) mapWater.swarmShown = t->IsLoaded() ? 0 : -1;
}

void UploadMapWaterTextures() {
  for (int i = 0; i < MapWaterTextureCount(); ++i) UploadMapWaterTexture(i);
}

void DrawMapWater(const Color& color, float, float scroll) {
  // Without GL entry points (a recording renderer) there is nothing to draw the grid with.
  if (!MainRenderer || !glGenBuffers || !glUseProgram) return;
  const int shaderId = g_shaderHost.FindShader("water_low");
  if (shaderId < 0) return;  // never make an unregistered program current
  if (!mapWater.vertexBuffer) BuildMeshBuffers();
  if (!mapWater.vertexBuffer) return;
  auto* water = dynamic_cast<MapWaterShader*>(g_shaderHost.shaders[shaderId]->impl);
  const MapWaterParams params =
      ComputeMapWaterParams(mapWater.columns, mapWater.rows, ScreenWidth, ScreenHeight, scroll, color.a);
  if (mapWater.bottom) MainRenderer->BindTextureUnit(mapWater.bottom, 5);
  Texture* swarm = mapWater.swarm[0];
  const bool swarmShows = swarm && swarm->IsLoaded();
  if (swarmShows) MainRenderer->BindTextureUnit(swarm, 6);
  if (mapWater.water) MainRenderer->BindTextureUnit(mapWater.water, 7);
  const int frame = swarmShows ? mapWater.swarmFrame % kMapWaterSwarmFrames : -1;
  // Everything the pixels depend on beyond the bound textures and the renderer's state.
  CustomDrawKey key;
  std::copy(params.g_Swarm, params.g_Swarm + 4, key.values);
  std::copy(params.g_Bottom, params.g_Bottom + 4, key.values + 4);
  key.values[8] = params.g_Alpha;
  key.ints[0] = frame;
  key.ints[1] = shaderId;
  key.fillsScissor = true;  // one triangle over the window (the grid depends on its size alone)
  MainRenderer->DrawCustom(key, [shaderId, water, params, frame, swarm] {
    if (frame >= 0 && frame != mapWater.swarmShown) {
      glActiveTexture(GL_TEXTURE6);  // where the swarm is bound
      ShowSwarmFrame(swarm, frame);
    }
    if (water) water->params = params;
    if (!g_shaderHost.UseShader(shaderId)) return;
    // Its values go on the program every time: it may still be current from a draw with others.
    if (water) water->Bind();
    glBindBuffer(GL_ARRAY_BUFFER, mapWater.vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mapWater.indexBuffer);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(MapWaterVertex), (const void*)0);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(MapWaterVertex), (const void*)8);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, (const void*)0);
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
    // Leave the active unit at 0, where the renderer's own binds expect it.
    glActiveTexture(GL_TEXTURE0);
  });
}

void WarmMapWater() {
  if (!MainRenderer || !glGenBuffers || !glUseProgram || g_shaderHost.FindShader("water_low") < 0) return;
  // A corner of the screen as it stands: the next frame's clear covers it.
  const FloatRect previous = SetScissorRect(FloatRect(0, 0, 4, 4));
  DrawMapWater(Color(1, 1, 1, 1), 0, 0);
  SetScissorRect(previous);
  FlushDrawing();
}
