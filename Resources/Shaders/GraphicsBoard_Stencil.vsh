// The sprite vertex stage: positions arrive in world space, so the projection alone places them.
varying vec4 v_color;
varying vec2 v_texCoord;

void main() {
    gl_Position = u_mvp * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
