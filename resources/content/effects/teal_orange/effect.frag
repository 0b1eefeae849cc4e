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
void main()
{
    vec4 c = texture(u_currentTexture, v_texCoord);
    float l = luma(c.rgb);
    vec3 shadows = vec3(0.0, 0.45, 0.55);
    vec3 highlights = vec3(1.0, 0.6, 0.25);
    vec3 tint = mix(shadows, highlights, smoothstep(0.15, 0.85, l));
    vec3 graded = clamp(l + (tint - 0.5) * 0.6 + (c.rgb - l) * 1.1, 0.0, 1.0);
    fragColor = vec4(mix(c.rgb, graded, amount), c.a);
}
