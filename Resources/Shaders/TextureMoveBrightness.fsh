// A 25 % brighter picture crossed by bright diagonal bands. The bands are fixed
// in screen space (no time uniform); the pulse of the node gives the motion.
varying vec4 v_color;
varying vec2 v_texCoord;

void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    float d = mod(gl_FragCoord.x + gl_FragCoord.y, 160.0);
    float band = 1.0 - smoothstep(0.0, 18.0, abs(d - 40.0));
    vec3 rgb = c.rgb * 1.25 + vec3(0.5 * band) * c.a;
    gl_FragColor = vec4(min(rgb, vec3(c.a)), c.a) * v_color;
}
