#version 330 core
in vec2 v_texCoord;
uniform sampler2D u_currentTexture;
uniform vec2 u_resolution;
uniform float u_time;
out vec4 fragColor;
#define DIRECTION vec2(1.0, 0.0)

uniform float u_blurRadius;
uniform float u_renderScale;
void main()
{
    float radius = max(u_blurRadius, 0.0) * u_renderScale;
    if (radius < 0.5) {
        fragColor = texture(u_currentTexture, v_texCoord);
        return;
    }
    // 33 taps over the radius, which holds three standard deviations.
    vec2 step = DIRECTION * radius / 16.0 / u_resolution;
    float spread = 16.0 / 3.0;
    vec4 sum = vec4(0.0);
    float weights = 0.0;
    for (int i = -16; i <= 16; ++i) {
        float w = exp(-float(i * i) / (2.0 * spread * spread));
        vec4 s = texture(u_currentTexture, v_texCoord + step * float(i));
        sum += vec4(s.rgb * s.a, s.a) * w;
        weights += w;
    }
    fragColor = sum.a > 0.0 ? vec4(sum.rgb / sum.a, sum.a / weights) : vec4(0.0);
}
