// Colour with stencil: painting reveals the picture with a hard edge. Where the mask's alpha
// reaches one half the picture shows whole, elsewhere nothing; the mask's colour is ignored.
// The mask (u_texture1) has the picture's size and shares its texture coordinates.
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture1;

void main() {
    vec4 picture = texture2D(u_texture, v_texCoord);
    vec4 mask = texture2D(u_texture1, v_texCoord);
    gl_FragColor = picture * step(0.5, mask.a) * v_color;
}
