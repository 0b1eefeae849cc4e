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

uniform float heat;
void main()
{
    float p = u_progress;
    vec4 a = texture(u_fromTexture, v_texCoord);
    vec4 b = texture(u_toTexture, v_texCoord);
    float burn = sin(p * 3.14159265);
    float spot = hash12(floor(v_texCoord * vec2(8.0, 5.0)) + 3.0) * 0.5
               + 0.5 * (1.0 - distance(v_texCoord, vec2(0.2, 0.8)));
    vec3 fire = vec3(1.0, 0.55, 0.15) * heat;
    vec4 c = mix(a, b, smoothstep(0.4, 0.6, p));
    vec3 lit = vec3(1.0) - (vec3(1.0) - c.rgb) * (vec3(1.0) - fire * burn * spot);
    fragColor = vec4(clamp(lit + burn * burn * heat * 0.3, 0.0, 1.0), c.a);
}
