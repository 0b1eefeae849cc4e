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

uniform float strength;
void main()
{
    float p = u_progress;
    vec2 c = vec2(0.5);
    vec4 a = texture(u_fromTexture, c + (v_texCoord - c) / (1.0 + strength * p));
    vec4 b = texture(u_toTexture, c + (v_texCoord - c) / (1.0 + strength * (1.0 - p)));
    float m = smoothstep(0.3, 0.7, p);
    fragColor = mix(a, b, m);
}
