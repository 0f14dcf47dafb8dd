// Colour with palette: the paint's own colour, kept to the picture's shape. The premultiplied
// mask (colour and alpha) is scaled by the picture's alpha; the picture's colour is not shown.
// The mask (u_texture1) has the picture's size and shares its texture coordinates.
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture1;

void main() {
    vec4 picture = texture2D(u_texture, v_texCoord);
    vec4 mask = texture2D(u_texture1, v_texCoord);
    gl_FragColor = vec4(mask.rgb, mask.a) * picture.a * v_color;
}
