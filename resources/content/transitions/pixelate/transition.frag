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

uniform float maxBlock;
uniform float u_renderScale;
void main()
{
    float p = u_progress;
    float block = 1.0 + (max(maxBlock, 1.0) - 1.0) * sin(p * 3.14159265);
    vec2 cells = u_resolution / (block * u_renderScale);
    vec2 uv = block > 1.001 ? (floor(v_texCoord * cells) + 0.5) / cells : v_texCoord;
    fragColor = mix(texture(u_fromTexture, uv), texture(u_toTexture, uv), step(0.5, p));
}
