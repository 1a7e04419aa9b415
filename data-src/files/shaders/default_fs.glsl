// Vertex colour times the texture; plain vertex colour when no texture is bound.
uniform sampler2D texture;
uniform float texture_bind;
varying lowp vec4 v_color;
varying mediump vec2 v_texcoord;

void main() {
  lowp vec4 t = texture2D(texture, v_texcoord);
  gl_FragColor = v_color * mix(vec4(1.0), t, texture_bind);
}
