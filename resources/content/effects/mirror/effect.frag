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

uniform float horizontal;
uniform float vertical;
void main()
{
    vec2 uv = v_texCoord;
    if (horizontal > 0.5 && uv.x > 0.5)
        uv.x = 1.0 - uv.x;
    if (vertical > 0.5 && uv.y > 0.5)
        uv.y = 1.0 - uv.y;
    fragColor = texture(u_currentTexture, uv);
}
