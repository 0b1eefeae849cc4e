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
uniform float softness;
void main()
{
    vec4 a = texture(u_fromTexture, v_texCoord);
    vec4 b = texture(u_toTexture, v_texCoord);
    // Distance along the wipe, 0 where it starts: 0 left to right, 1 right to left, 2 top down, 3 bottom up.
    float x = direction < 0.5 ? v_texCoord.x : direction < 1.5 ? 1.0 - v_texCoord.x
            : direction < 2.5 ? v_texCoord.y : 1.0 - v_texCoord.y;
    float s = max(softness, 0.0001);
    float m = clamp((u_progress * (1.0 + s) - x) / s, 0.0, 1.0);
    fragColor = mix(a, b, m);
}
