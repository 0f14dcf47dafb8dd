// Outline: a pixel below the alpha threshold with a neighbour above it, u_radius
// away (texture-coordinate units) in one of eight directions, takes the outline colour.
varying vec4 v_color;
varying vec2 v_texCoord;
uniform vec3 u_outlineColor;
uniform float u_radius;
uniform float u_threshold;

void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    float near = 0.0;
    for (int k = 0; k < 8; ++k) {
        float a = float(k) * 0.7853982;
        near = max(near, texture2D(u_texture, v_texCoord + vec2(cos(a), sin(a)) * u_radius).a);
    }
    float edge = (c.a < u_threshold && near > u_threshold) ? 1.0 : 0.0;
    gl_FragColor = mix(c, vec4(u_outlineColor, 1.0), edge) * v_color;
}
