// Drawn with blend (destination colour, zero): the frame is multiplied by this colour, so
// transparent parts fade to white and leave the frame unchanged.
uniform sampler2D texture;
uniform float texture_bind;
varying lowp vec4 v_color;
varying mediump vec2 v_texcoord;

void main() {
  lowp vec4 c = v_color * mix(vec4(1.0), texture2D(texture, v_texcoord), texture_bind);
  gl_FragColor = vec4(mix(vec3(1.0), c.rgb, c.a), 1.0);
}
