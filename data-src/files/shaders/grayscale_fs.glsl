// Locked and disabled pictures: the textured colour reduced to its luminance.
uniform sampler2D texture;
uniform float texture_bind;
varying lowp vec4 v_color;
varying mediump vec2 v_texcoord;

void main() {
  lowp vec4 c = v_color * mix(vec4(1.0), texture2D(texture, v_texcoord), texture_bind);
  mediump float l = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  gl_FragColor = vec4(l, l, l, c.a);
}
