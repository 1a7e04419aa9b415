// Sea bottom seen through the water surface, with a school of fish swimming above the bottom.
uniform sampler2D g_SwarmTexture;
uniform sampler2D g_BottomTexture;
uniform sampler2D g_WaterTexture;
uniform float g_Alpha;
varying mediump vec2 v_swarm;
varying mediump vec2 v_bottom;
varying mediump vec2 v_water;
varying lowp float v_depth;

void main() {
  lowp vec4 bottom = texture2D(g_BottomTexture, v_bottom);
  lowp vec4 swarm = texture2D(g_SwarmTexture, v_swarm);
  lowp vec4 water = texture2D(g_WaterTexture, v_water);
  lowp vec3 c = mix(bottom.rgb, swarm.rgb, swarm.a * 0.6);
  c = mix(c, water.rgb, water.a * v_depth);
  gl_FragColor = vec4(c, g_Alpha);
}
