// Map water grid in screen pixels. g_Swarm and g_Bottom hold (scroll x, scroll y, scale x, scale y):
// the swarm moves with the map, the bottom at 0.6 of its speed.
attribute vec2 a_vertex;
attribute vec2 a_texcoord;
uniform mat4 mvp;
uniform vec4 g_Swarm;
uniform vec4 g_Bottom;
varying mediump vec2 v_swarm;
varying mediump vec2 v_bottom;
varying mediump vec2 v_water;
varying lowp float v_depth;

void main() {
  gl_Position = mvp * vec4(a_vertex, 2.0, 1.0);
  v_swarm = (a_vertex + g_Swarm.xy) * g_Swarm.zw;
  v_bottom = (a_vertex + g_Bottom.xy) * g_Bottom.zw;
  v_water = v_bottom * 1.7 + vec2(0.13, 0.29);
  v_depth = a_texcoord.x;
}
