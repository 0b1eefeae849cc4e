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
uniform float waves;
void main()
{
    float p = u_progress;
    // Round ripples, `waves` of them from the centre to the top and bottom edges (radius 0.5 in
    // heights of the frame), moving outwards.
    vec2 aspect = vec2(u_resolution.x / u_resolution.y, 1.0);
    vec2 d = (v_texCoord - 0.5) * aspect;
    float r = length(d);
    float wave = sin(r * waves * 12.5663706 - p * 20.0) * amplitude * sin(p * 3.14159265);
    vec2 uv = v_texCoord + (r > 0.0 ? d / r : vec2(0.0)) / aspect * wave;
    fragColor = mix(texture(u_fromTexture, uv), texture(u_toTexture, uv), smoothstep(0.2, 0.8, p));
}
