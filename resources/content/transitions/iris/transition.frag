#version 330 core
in vec2 v_texCoord;
uniform sampler2D u_fromTexture;
uniform sampler2D u_toTexture;
uniform vec2 u_resolution;
uniform float u_progress;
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

uniform float softness;
void main()
{
    vec4 a = texture(u_fromTexture, v_texCoord);
    vec4 b = texture(u_toTexture, v_texCoord);
    vec2 d = (v_texCoord - 0.5) * vec2(u_resolution.x / u_resolution.y, 1.0);
    float reach = length(vec2(u_resolution.x / u_resolution.y, 1.0)) * 0.5;
    float r = length(d) / reach;
    float s = max(softness, 0.0001);
    float m = clamp((u_progress * (1.0 + s) - r) / s, 0.0, 1.0);
    fragColor = mix(a, b, m);
}
