// Textured 2D batches whose vertex colour is opaque white.
attribute vec4 a_vertex;
attribute vec2 a_texcoord;
uniform mat4 mvp;
varying mediump vec2 v_texcoord;

void main() {
  gl_Position = mvp * a_vertex;
  v_texcoord = a_texcoord;
}
