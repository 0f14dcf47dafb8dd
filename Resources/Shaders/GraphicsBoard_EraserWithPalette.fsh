// Eraser with palette: painting hides the picture. The picture is scaled by one minus the mask's
// alpha, so an empty mask shows it whole and an opaque (filled) mask hides it; the mask's colour
// is ignored.
// The mask (u_texture1) has the picture's size and shares its texture coordinates.
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture1;

void main() {
    vec4 picture = texture2D(u_texture, v_texCoord);
    vec4 mask = texture2D(u_texture1, v_texCoord);
    gl_FragColor = picture * (1.0 - mask.a) * v_color;
}
