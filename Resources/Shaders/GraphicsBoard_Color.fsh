// Colour: painting reveals the picture. The mask's alpha alone scales the premultiplied
// picture (its colour is ignored), so soft brush edges give soft edges of the picture.
// The mask (u_texture1) has the picture's size and shares its texture coordinates.
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture1;

void main() {
    vec4 picture = texture2D(u_texture, v_texCoord);
    vec4 mask = texture2D(u_texture1, v_texCoord);
    gl_FragColor = picture * mask.a * v_color;
}
