// Textured and coloured 2D batches. Colours arrive as 0..255.
attribute vec4 a_vertex;
attribute vec2 a_texcoord;
attribute vec4 a_color;
uniform mat4 mvp;
varying lowp vec4 v_color;
varying mediump vec2 v_texcoord;

void main() {
  gl_Position = mvp * a_vertex;
  v_color = a_color * (1.0 / 255.0);
  v_texcoord = a_texcoord;
}
