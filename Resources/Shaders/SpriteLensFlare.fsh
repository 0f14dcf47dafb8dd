// A warm flare toward the top-right of the picture: a glow around a light point
// and a faint ring, sized by the design resolution.
varying vec4 v_color;
varying vec2 v_texCoord;
uniform vec2 textureResolution;
uniform vec2 resolution;

void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    vec2 p = v_texCoord * textureResolution;
    vec2 light = vec2(0.85, 0.15) * textureResolution;
    float d = length(p - light) / max(length(resolution), 1.0);
    float glow = exp(-d * 18.0) + 0.25 * (1.0 - smoothstep(0.0, 0.015, abs(d - 0.12)));
    vec3 rgb = min(c.rgb + vec3(1.0, 0.85, 0.6) * glow * 0.7, vec3(1.0));
    float a = max(c.a, glow * 0.7);
    gl_FragColor = vec4(rgb, a) * v_color;
}
