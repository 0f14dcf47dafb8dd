// Luminance grey; alpha kept. Colours are premultiplied, so the grey of the
// premultiplied colour is the premultiplied grey.
varying vec4 v_color;
varying vec2 v_texCoord;

void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(g, g, g, c.a) * v_color;
}
