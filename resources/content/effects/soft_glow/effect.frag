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

uniform float intensity;
uniform float radius;
uniform float u_renderScale;
void main()
{
    vec4 base = texture(u_currentTexture, v_texCoord);
    vec2 stepUv = radius * u_renderScale / u_resolution;
    vec3 sum = vec3(0.0);
    for (int x = -2; x <= 2; ++x)
        for (int y = -2; y <= 2; ++y)
            sum += texture(u_currentTexture, v_texCoord + vec2(x, y) * stepUv).rgb;
    vec3 blurred = sum / 25.0;
    vec3 glow = vec3(1.0) - (vec3(1.0) - base.rgb) * (vec3(1.0) - blurred * intensity);
    fragColor = vec4(clamp(glow, 0.0, 1.0), base.a);
}
