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
uniform float speed;
uniform float hue;
void main()
{
    vec4 base = texture(u_currentTexture, v_texCoord);
    float t = u_time * speed;
    vec2 centre = vec2(0.15 + 0.3 * sin(t * 0.7), 0.2 + 0.2 * cos(t * 0.5));
    float d = distance(v_texCoord, centre);
    float leak = exp(-d * d * 6.0);
    vec3 colour = 0.5 + 0.5 * cos(6.2831853 * (hue + vec3(0.0, 0.33, 0.67)));
    vec3 lit = vec3(1.0) - (vec3(1.0) - base.rgb) * (vec3(1.0) - colour * leak * intensity);
    fragColor = vec4(clamp(lit, 0.0, 1.0), base.a);
}
