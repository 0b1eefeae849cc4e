#version 330 core
in vec2 v_texCoord;
uniform sampler2D u_currentTexture;
uniform vec2 u_resolution;
uniform float u_time;
out vec4 fragColor;

float hash12(vec2 p)
{
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}

float luma(vec3 c)
{
    return dot(c, vec3(0.2126, 0.7152, 0.0722));
}

uniform float threshold;
uniform float intensity;
uniform float radius;
uniform float u_renderScale;
void main()
{
    vec4 base = texture(u_currentTexture, v_texCoord);
    vec2 stepUv = radius * u_renderScale / u_resolution;
    vec3 sum = vec3(0.0);
    for (int x = -3; x <= 3; ++x)
        for (int y = -3; y <= 3; ++y) {
            vec3 s = texture(u_currentTexture, v_texCoord + vec2(x, y) * stepUv).rgb;
            sum += max(s - threshold, 0.0);
        }
    fragColor = vec4(clamp(base.rgb + sum / 49.0 * intensity * 2.0, 0.0, 1.0), base.a);
}
