// Film grain: each texture pixel brightened or darkened by a hash of its position.
varying vec4 v_color;
varying vec2 v_texCoord;
uniform vec2 resolution;

float grain(vec2 p) {
    p = mod(p, 251.0);
    return fract(sin(p.x * 0.1031 + p.y * 0.1279) * 4375.85);
}

void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    float n = grain(floor(v_texCoord * resolution)) - 0.5;
    gl_FragColor = vec4(clamp(c.rgb + n * 0.25 * c.a, 0.0, c.a), c.a) * v_color;
}
