// The texture as it stands: what the default program draws for opaque white vertices over a
// bound texture, with no colour to multiply (cheaper per pixel on the software rasterizer).
uniform sampler2D texture;
varying mediump vec2 v_texcoord;

void main() {
  gl_FragColor = texture2D(texture, v_texcoord);
}
