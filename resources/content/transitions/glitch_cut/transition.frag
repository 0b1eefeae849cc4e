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

uniform float amount;
void main()
{
    float p = u_progress;
    float strength = amount * sin(p * 3.14159265);
    float row = floor(v_texCoord.y * 24.0);
    float n = hash12(vec2(row, floor(p * 12.0)));
    vec2 uv = vec2(fract(v_texCoord.x + (n - 0.5) * strength * 0.4), v_texCoord.y);
    vec4 a = texture(u_fromTexture, uv);
    vec4 b = texture(u_toTexture, uv);
    // Rows switch to the incoming picture at their own moment.
    vec4 c = p > n * 0.8 + 0.1 ? b : a;
    c.r = mix(c.r, (p > n * 0.8 + 0.1 ? texture(u_toTexture, uv + vec2(0.02 * strength, 0.0))
                                        : texture(u_fromTexture, uv + vec2(0.02 * strength, 0.0))).r, strength);
    fragColor = c;
}
