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
    float wave = 0.5 + 0.5 * sin(v_texCoord.y * lineCount * 6.2831853);
    c.rgb *= 1.0 - intensity * wave;
    fragColor = c;
}
