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
uniform float blockSize;
uniform float speed;
uniform float u_renderScale;
void main()
{
    float t = floor(u_time * max(speed, 0.01) + 1.0);
    vec2 block = floor(v_texCoord * u_resolution / (max(blockSize, 2.0) * u_renderScale));
    float n = hash12(block + t * 13.7);
    vec2 uv = v_texCoord;
    if (n < amount)
        uv.x = fract(uv.x + (hash12(block.yy + t) - 0.5) * 0.3);
    vec4 c = texture(u_currentTexture, uv);
    if (n < amount * 0.5)
        c.rgb = c.gbr;
    fragColor = c;
}
