// The GL side of the map water: its program class, mesh buffers and draw.
#include <GL/glew.h>

#include "Engine/Math/MathUtil.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/ShaderHost.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureHost.h"
#include "game/core/graphics/MapWater.h"

namespace {
ShaderImpl* CreateMapWaterShader() { return new MapWaterShader; }

void BuildMeshBuffers() {
  const MapWaterMesh mesh = BuildMapWaterMesh(ScreenWidth, ScreenHeight);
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
  GLuint buffers[3] = {mapWater.vertexBuffer, mapWater.indexBuffer, mapWater.areaBuffer};
  if (buffers[0] || buffers[1] || buffers[2]) glDeleteBuffers(3, buffers);
  mapWater.vertexBuffer = mapWater.indexBuffer = mapWater.areaBuffer = 0;
}

Texture* MapWaterTexture(int i) {
  if (i < 0 || i >= MapWaterTextureCount()) return nullptr;
  return i == 0 ? mapWater.water : i == 1 ? mapWater.bottom : mapWater.swarm[(size_t)(i - 2)];
}

void UploadMapWaterTexture(int i) {
  Texture* t = MapWaterTexture(i);
  if (!t) return;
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
}

void UploadMapWaterTextures() {
  for (int i = 0; i < MapWaterTextureCount(); ++i) UploadMapWaterTexture(i);
}

namespace {
// Binds the program, its textures and parameters for a grid of columns x rows; false when it
// cannot draw.
bool BindWater(const Color& color, float scroll) {
  const int shaderId = g_shaderHost.FindShader("water_low");
  if (shaderId < 0) return false;  // never make an unregistered program current
  Shader* shader = g_shaderHost.shaders[shaderId];
  if (auto* water = dynamic_cast<MapWaterShader*>(shader->impl))
    water->params = ComputeMapWaterParams(mapWater.columns, mapWater.rows, ScreenWidth, ScreenHeight, scroll, color.a);
  if (mapWater.bottom) MainRenderer->BindTextureUnit(mapWater.bottom, 5);
  if (Texture* frame = mapWater.swarm[(size_t)mapWater.swarmFrame % kMapWaterSwarmFrames]) MainRenderer->BindTextureUnit(frame, 6);
  if (mapWater.water) MainRenderer->BindTextureUnit(mapWater.water, 7);
  return g_shaderHost.UseShader(shaderId);
}

void DrawBound(GLenum mode, GLsizei count, bool indexed) {
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(MapWaterVertex), (const void*)0);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(MapWaterVertex), (const void*)8);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  if (indexed) glDrawElements(mode, count, GL_UNSIGNED_SHORT, (const void*)0);
  else glDrawArrays(mode, 0, count);
  glDisableVertexAttribArray(0);
  glDisableVertexAttribArray(1);
  // Leave the active unit at 0, where the renderer's own binds expect it.
  glActiveTexture(GL_TEXTURE0);
}
}  // namespace

void DrawMapWater(const Color& color, float, float scroll) {
  // Without GL entry points (a recording renderer) there is nothing to draw the grid with.
  if (!MainRenderer || !glGenBuffers || !glUseProgram) return;
  if (g_shaderHost.FindShader("water_low") < 0) return;
  if (!mapWater.vertexBuffer) BuildMeshBuffers();
  if (!mapWater.vertexBuffer) return;
  if (!BindWater(color, scroll)) return;
  glBindBuffer(GL_ARRAY_BUFFER, mapWater.vertexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mapWater.indexBuffer);
  DrawBound(GL_TRIANGLES, 6 * (mapWater.columns - 1) * (mapWater.rows - 1), true);
}

void DrawMapWaterArea(const Color& color, float scroll, const FloatRect& area) {
  if (!MainRenderer || !glGenBuffers || !glUseProgram) return;
  if (g_shaderHost.FindShader("water_low") < 0) return;
  if (!mapWater.vertexBuffer) BuildMeshBuffers();  // the parameters come from the grid's size
  if (!mapWater.vertexBuffer) return;
  if (!mapWater.areaBuffer) {
    GLuint b = 0;
    glGenBuffers(1, &b);
    mapWater.areaBuffer = b;
  }
  if (!BindWater(color, scroll)) return;
  // Every varying is affine in the position (the depth is the same at every grid vertex), so a
  // triangle twice the rectangle's size shades each of its pixels as the grid does.
  const float w = area.x1 - area.x0, h = area.y1 - area.y0;
  const MapWaterVertex v[3] = {{area.x0, area.y0, 0.7f, 0.7f},
                               {area.x0 + 2 * w, area.y0, 0.7f, 0.7f},
                               {area.x0, area.y0 + 2 * h, 0.7f, 0.7f}};
  glBindBuffer(GL_ARRAY_BUFFER, mapWater.areaBuffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
  DrawBound(GL_TRIANGLES, 3, false);
}
