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
uniform float angle;
void main()
{
    float a = radians(angle);
    vec2 offset = vec2(cos(a), sin(a)) * amount * 0.02;
    vec4 base = texture(u_currentTexture, v_texCoord);
    float r = texture(u_currentTexture, v_texCoord + offset).r;
    float b = texture(u_currentTexture, v_texCoord - offset).b;
    fragColor = vec4(r, base.g, b, base.a);
}
