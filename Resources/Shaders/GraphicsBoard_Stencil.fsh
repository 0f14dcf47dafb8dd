// Stencil (the layers of an overlay board): painting reveals the layer's picture. The mask's
// alpha scales the premultiplied picture, so layers blend softly over those below.
// The mask (u_texture1) has the picture's size and shares its texture coordinates.
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture1;

void main() {
    vec4 picture = texture2D(u_texture, v_texCoord);
    vec4 mask = texture2D(u_texture1, v_texCoord);
    gl_FragColor = picture * mask.a * v_color;
}
