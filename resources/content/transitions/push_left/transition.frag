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

uniform float direction;
void main()
{
    vec2 dir = direction < 0.5 ? vec2(1.0, 0.0) : direction < 1.5 ? vec2(-1.0, 0.0)
             : direction < 2.5 ? vec2(0.0, 1.0) : vec2(0.0, -1.0);
    vec2 uvFrom = v_texCoord + dir * u_progress;
    vec2 uvTo = uvFrom - dir;
    bool inFrom = all(greaterThanEqual(uvFrom, vec2(0.0))) && all(lessThanEqual(uvFrom, vec2(1.0)));
    fragColor = inFrom ? texture(u_fromTexture, uvFrom) : texture(u_toTexture, uvTo);
}
