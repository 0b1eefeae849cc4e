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
uniform float lineCount;
void main()
{
    vec4 c = texture(u_currentTexture, v_texCoord);
    // The wave's mean over the pixel's height, so lines finer than the pixels grey out instead of
    // beating against them.
    float w = lineCount * 6.2831853;
    float h = w / u_resolution.y;
    float wave = h < 0.001 ? 0.5 + 0.5 * sin(v_texCoord.y * w)
        : 0.5 + 0.5 * (cos(v_texCoord.y * w - 0.5 * h) - cos(v_texCoord.y * w + 0.5 * h)) / h;
    c.rgb *= 1.0 - intensity * wave;
    fragColor = c;
}
