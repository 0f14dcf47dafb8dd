// Bloom: the bright part of the neighbourhood (5 x 5 samples two texture pixels
// apart), blurred and added back; it may spill past the picture's edge.
varying vec4 v_color;
varying vec2 v_texCoord;
uniform vec2 resolution;

void main() {
    vec2 texel = 2.0 / max(resolution, vec2(1.0));
    vec4 c = texture2D(u_texture, v_texCoord);
    vec3 glow = vec3(0.0);
    for (int i = -2; i <= 2; ++i) {
        for (int j = -2; j <= 2; ++j) {
            vec4 s = texture2D(u_texture, v_texCoord + vec2(float(i), float(j)) * texel);
            glow += max(s.rgb - vec3(0.6 * s.a), vec3(0.0));
        }
    }
    vec3 rgb = min(c.rgb + glow * (1.5 / 25.0), vec3(1.0));
    float a = max(c.a, max(rgb.r, max(rgb.g, rgb.b)));
    gl_FragColor = vec4(rgb, a) * v_color;
}
