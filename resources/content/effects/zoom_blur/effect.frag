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

uniform float strength;
uniform float zoom;
void main()
{
    vec2 centre = vec2(0.5);
    vec2 uv = centre + (v_texCoord - centre) / max(zoom, 0.01);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 10; ++i) {
        float scale = 1.0 - strength * 0.15 * float(i) / 9.0;
        sum += texture(u_currentTexture, centre + (uv - centre) * scale);
    }
    fragColor = sum / 10.0;
}
