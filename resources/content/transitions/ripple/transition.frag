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

uniform float amplitude;
uniform float frequency;
void main()
{
    float p = u_progress;
    vec2 d = v_texCoord - 0.5;
    float r = length(d);
    float wave = sin(r * frequency - p * 20.0) * amplitude * sin(p * 3.14159265);
    vec2 uv = v_texCoord + (r > 0.0 ? d / r : vec2(0.0)) * wave;
    fragColor = mix(texture(u_fromTexture, uv), texture(u_toTexture, uv), smoothstep(0.2, 0.8, p));
}
