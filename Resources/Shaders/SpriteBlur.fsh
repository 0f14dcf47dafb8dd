// Box blur: sampleNum x sampleNum samples (at most 9 per axis) spread over
// blurRadius texture pixels on each side.
varying vec4 v_color;
varying vec2 v_texCoord;
uniform vec2 resolution;
uniform float blurRadius;
uniform float sampleNum;

void main() {
    float n = clamp(floor(sampleNum), 1.0, 9.0);
    vec2 texel = 1.0 / max(resolution, vec2(1.0));
    vec4 sum = vec4(0.0);
    float count = 0.0;
    for (int i = 0; i < 9; ++i) {
        if (float(i) >= n) break;
        for (int j = 0; j < 9; ++j) {
            if (float(j) >= n) break;
            vec2 t = n > 1.0 ? vec2(float(i), float(j)) / (n - 1.0) - 0.5 : vec2(0.0);
            sum += texture2D(u_texture, v_texCoord + t * 2.0 * blurRadius * texel);
            count += 1.0;
        }
    }
    gl_FragColor = sum / count * v_color;
}
