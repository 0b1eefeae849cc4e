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

uniform float amount;
uniform float speed;
void main()
{
    float t = floor(u_time * max(speed, 0.1)) + 1.0;
    vec2 offset = (vec2(hash12(vec2(t, 1.0)), hash12(vec2(t, 2.0))) - 0.5) * amount * 0.08;
    float zoom = 1.0 + amount * 0.08;
    vec2 uv = (v_texCoord - 0.5) / zoom + 0.5 + offset;
    fragColor = texture(u_currentTexture, uv);
}
