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

uniform float threshold;
uniform float spread;
uniform float bands;
void main()
{
    float band = floor(v_texCoord.y * max(bands, 1.0));
    float reach = spread * (0.3 + 0.7 * hash12(vec2(band, 7.0)));
    vec4 base = texture(u_currentTexture, v_texCoord);
    vec4 result = base;
    // Bright pixels of a band drag along the row, as if sorted by brightness.
    for (int i = 1; i <= 8; ++i) {
        vec2 at = v_texCoord - vec2(reach * float(i) / 8.0, 0.0);
        vec4 s = texture(u_currentTexture, at);
        if (luma(s.rgb) > threshold && luma(s.rgb) > luma(result.rgb))
            result = vec4(s.rgb, base.a);
    }
    fragColor = result;
}
